xpcall(error, function() while true do end end)
xpcall(function() while true do end end, function() while true do end end)
