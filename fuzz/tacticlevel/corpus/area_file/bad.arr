<?xml version="1.0" standalone="yes" ?>
<root><object name="Arrange"><object name="Areas">
  <object name="a_neg"><string name="WarType" value="attack"/><string name="Position" value="5 5 0"/><string name="Dimensions" value="-4 -2 0"/></object>
  <object name="b_nan"><string name="WarType" value="defend"/><string name="Position" value="7 5 0"/><string name="Dimensions" value="1e999 3 0"/></object>
  <object name="c_shape"><integer name="Type" value="2"/><string name="WarType" value="defend"/><string name="Position" value="60 60 0"/><string name="Dimensions" value="4 4 0"/></object>
  <object name="d_type"><string name="WarType" value="fortress"/><string name="Position" value="1 1 0"/><string name="Dimensions" value="1 1 0"/></object>
  <object name="e_nopos"><string name="WarType" value="attack"/><string name="Dimensions" value="1 1 0"/></object>
</object></object></root>