set_timeout("x = (x or 0) + get_current_time()", 0.5)
set_timeout("error('late')", 2)
