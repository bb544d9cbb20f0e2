# Configuration image benchmark; included from bench/CMakeLists.txt.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(config_image_bench ${CMAKE_CURRENT_LIST_DIR}/config_image_bench.cpp)
target_link_libraries(config_image_bench PRIVATE tervane_core tervane_warnings benchmark::benchmark)
