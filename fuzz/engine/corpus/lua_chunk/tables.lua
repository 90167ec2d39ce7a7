local t = { a = 1, b = "two", [3] = { 4, 5 } }
for k, v in pairs(t) do t[k] = tostring(v) .. "!" end
local s = string.format("%d %s %5.2f", 7, "x", 1.5)
assert(#s > 0)
