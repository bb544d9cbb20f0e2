# Settings store: load and save of a full store against reading and writing the raw bytes.
find_package(benchmark REQUIRED)
add_executable(settings_bench ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreBench.cpp)
target_link_libraries(settings_bench PRIVATE tervane_core tervane_warnings benchmark::benchmark)
