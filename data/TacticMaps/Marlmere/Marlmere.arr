<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="18 0 0" />
                <string name="Position" value="173 83 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="14 0 0" />
                <string name="Position" value="128 119 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
            <object name="key_shore">
                <integer name="Attribute" value="1" />
                <string name="Dimensions" value="8 0 0" />
                <string name="Position" value="131 123.5 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="key_point" />
            </object>
        </object>
    </object>
</root>
