# The stock-list reader shares the sorter's line rule.
target_link_libraries(windows_baskets_model PUBLIC windows_sorters_model)
