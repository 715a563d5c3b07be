# The custom order panels of the Custom view, and the go-flat and dummy trades windows it opens.
target_link_libraries(windows_indexarb PUBLIC windows_orderentry)
