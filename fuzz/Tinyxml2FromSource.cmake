# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz build only: with BRISKA_FUZZ_TINYXML2_SOURCE (the unpacked Debian source package,
# fetched by "make fuzz"), tinyxml2 is compiled here with the harnesses' instrumentation and
# every target that links tinyxml2 gets this copy instead of the shared library, whose insides
# the fuzzer cannot see. The header comes from the same source, so the two always match.
set(BRISKA_FUZZ_TINYXML2_SOURCE "" CACHE PATH "Unpacked tinyxml2 source for the fuzz build")
if(BRISKA_FUZZ_TINYXML2_SOURCE AND EXISTS ${BRISKA_FUZZ_TINYXML2_SOURCE}/tinyxml2.cpp)
    add_library(briska_fuzz_tinyxml2 STATIC ${BRISKA_FUZZ_TINYXML2_SOURCE}/tinyxml2.cpp)
    target_include_directories(briska_fuzz_tinyxml2 SYSTEM BEFORE PUBLIC ${BRISKA_FUZZ_TINYXML2_SOURCE})
    set_target_properties(PkgConfig::TINYXML2 PROPERTIES
        INTERFACE_LINK_LIBRARIES briska_fuzz_tinyxml2
        INTERFACE_INCLUDE_DIRECTORIES ${BRISKA_FUZZ_TINYXML2_SOURCE}
        INTERFACE_COMPILE_OPTIONS ""
        INTERFACE_LINK_OPTIONS "")
    message(STATUS "Fuzz build: tinyxml2 from ${BRISKA_FUZZ_TINYXML2_SOURCE}, instrumented")
else()
    message(STATUS "Fuzz build: tinyxml2 is Debian's shared library (no source given)")
endif()
