# The flags of our own targets, as interface targets each of them links
# (ondalix_flags), never as directory options: code built here that is not
# ours (GoogleTest for the page's tests) keeps its own.

add_library(ondalix_warnings INTERFACE)
target_compile_options(ondalix_warnings INTERFACE -Wall -Wextra $<$<BOOL:${ONDALIX_WERROR}>:-Werror>)

# AddressSanitizer and UndefinedBehaviorSanitizer over all of our own code (make test-sanitize).
add_library(ondalix_sanitize INTERFACE)
if(ONDALIX_SANITIZE)
    # Float-to-integer casts out of range too: the pointer mapping casts doubles.
    target_compile_options(ondalix_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(ondalix_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow)
    # GCC's flow analysis misreads the instrumented code of <regex> and <functional>.
    target_compile_options(ondalix_sanitize INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()

function(ondalix_flags target)
    target_link_libraries(${target} PRIVATE ondalix_warnings ondalix_sanitize)
endfunction()

# A target of ours built without them would not fail on a warning: the
# configure step names it. Run at the end of the top directory, after every
# add_subdirectory and on every return() path.
function(ondalix_check_flags)
    set(dirs ${PROJECT_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_directory_property(source_dir DIRECTORY ${dir} SOURCE_DIR)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source_dir}" ours)
        if(NOT ours)
            continue()
        endif()
        get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
                get_target_property(libraries ${target} LINK_LIBRARIES)
                if(NOT "ondalix_warnings" IN_LIST libraries)
                    message(FATAL_ERROR "${target} (${source_dir}) is built without our warnings: call ondalix_flags(${target})")
                endif()
            endif()
        endforeach()
    endwhile()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ondalix_check_flags)
