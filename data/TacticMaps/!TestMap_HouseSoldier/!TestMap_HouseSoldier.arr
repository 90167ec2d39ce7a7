<?xml version="1.0" standalone="yes" ?>
<root>
    <object name="Arrange">
        <object name="Areas">
            <object name="attack_1">
                <string name="Dimensions" value="4 0 0" />
                <string name="Position" value="67.2 57.216 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="attack" />
            </object>
            <object name="defend_1">
                <string name="Dimensions" value="4 0 0" />
                <string name="Position" value="69.12 69.12 0" />
                <integer name="Type" value="0" />
                <string name="WarType" value="defend" />
            </object>
        </object>
    </object>
</root>
