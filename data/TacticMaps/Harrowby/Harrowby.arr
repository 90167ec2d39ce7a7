<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="20 0 0" />
                <string name="Position" value="79.04 176.96 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="20 0 0" />
                <string name="Position" value="133.76 122.24 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
            <object name="key_village">
                <integer name="Attribute" value="1" />
                <string name="Dimensions" value="10 0 0" />
                <string name="Position" value="130.88 125.12 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="key_point" />
            </object>
        </object>
    </object>
</root>
