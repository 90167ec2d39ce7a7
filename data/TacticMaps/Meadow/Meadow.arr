<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="80 0 0" />
                <string name="Position" value="146.45 246.45 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="80 0 0" />
                <string name="Position" value="53.05 145.25 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
            <object name="key_centre">
                <integer name="Attribute" value="2" />
                <string name="Dimensions" value="40 0 0" />
                <string name="Position" value="256 256 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="key_point" />
            </object>
        </object>
    </object>
</root>
