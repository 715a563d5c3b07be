# The risk monitor addresses the instant message window (news) and opens trader views (blotters).
target_link_libraries(windows_risk PUBLIC windows_news windows_blotters)
