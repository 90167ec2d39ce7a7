<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="80 0 0" />
                <string name="Position" value="175.341 181.591 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="80 0 0" />
                <string name="Position" value="68.9406 71.3906 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
            <object name="key_centre">
                <integer name="Attribute" value="2" />
                <string name="Dimensions" value="40 0 0" />
                <string name="Position" value="128 128 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="key_point" />
            </object>
        </object>
    </object>
</root>
