# The basket order entry window reuses the order ticket's pending price texts.
target_link_libraries(windows_baskets PUBLIC windows_orderentry)
