include(CMakeFindDependencyMacro)
find_dependency(Velmar 2.0)
include(${CMAKE_CURRENT_LIST_DIR}/SpherePartsTargets.cmake)
