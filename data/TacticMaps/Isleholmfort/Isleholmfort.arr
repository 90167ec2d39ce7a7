<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="10 0 0" />
                <string name="Position" value="85.6628 52.5985 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="8 0 0" />
                <string name="Position" value="64 64 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
            <object name="key_fort">
                <integer name="Attribute" value="2" />
                <string name="Dimensions" value="12 0 0" />
                <string name="Position" value="76.0349 57.6658 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="key_point" />
            </object>
        </object>
    </object>
</root>
