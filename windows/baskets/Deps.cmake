# The basket order entry window reuses the order ticket's typed-character edit and pending price texts.
target_link_libraries(windows_baskets PUBLIC windows_orderentry)
# The stock-list reader of the model shares the sorter's line rule.
target_link_libraries(windows_baskets_model PUBLIC windows_sorters_model)
