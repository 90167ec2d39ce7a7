<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="20 0 0" />
                <string name="Position" value="204 55.8 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="26 0 0" />
                <string name="Position" value="63.4 101.4 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
            <object name="key_fort">
                <integer name="Attribute" value="2" />
                <string name="Dimensions" value="12 0 0" />
                <string name="Position" value="90 91.9 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="key_point" />
            </object>
        </object>
    </object>
</root>
