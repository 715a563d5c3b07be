# The basket order entry window reuses the order ticket's typed-character edit and pending price texts.
target_link_libraries(windows_baskets PUBLIC windows_orderentry)
