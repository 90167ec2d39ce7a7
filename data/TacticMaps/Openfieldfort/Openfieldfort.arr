<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="10 0 0" />
                <string name="Position" value="85.76 61.28 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="10 0 0" />
                <string name="Position" value="42.24 65.36 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
            <object name="key_fort">
                <integer name="Attribute" value="2" />
                <string name="Dimensions" value="12 0 0" />
                <string name="Position" value="51.76 64.68 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="key_point" />
            </object>
        </object>
    </object>
</root>
