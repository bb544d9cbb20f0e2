# Benchmarks of the TS analysis and of librivulet.so; included from bench/CMakeLists.txt.
# Each reports its speed as a ratio against a baseline measured in the same process.
find_package(benchmark REQUIRED)

add_executable(ts_bench ${CMAKE_CURRENT_LIST_DIR}/ts_analysis_bench.cpp)
target_link_libraries(ts_bench PRIVATE tervane_warnings tervane_core benchmark::benchmark)

add_executable(rivulet_bench ${CMAKE_CURRENT_LIST_DIR}/rivulet_delivery_bench.cpp)
target_include_directories(rivulet_bench PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(rivulet_bench PRIVATE tervane_warnings rivulet Threads::Threads benchmark::benchmark)

add_executable(ts_details_bench ${CMAKE_CURRENT_LIST_DIR}/ts_details_bench.cpp)
target_link_libraries(ts_details_bench PRIVATE tervane_warnings tervane_core qvnet_sim benchmark::benchmark)
