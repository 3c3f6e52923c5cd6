# Each test's own temporary folder, handed to it as TMPDIR: <root>/<test name>, the name without the
# value GoogleTest prints after "  #" and with every character but letters, digits, ".", "_" and "-"
# turned into "_". Read by tests/CMakeLists.txt, and at test time by the file that each tests folder
# hands ctest (zkv_give_temporary_folders).

function(zkv_temporary_folder_of root test out)
    string(REGEX REPLACE "  #.*" "" name "${test}")
    string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" name "${name}")
    set(${out} "${root}/${name}" PARENT_SCOPE)
endfunction()

# Run by ctest as it reads a folder's tests, after the GoogleTest lists of them: makes the folders of
# the folder's plain tests (whose TMPDIR was set when they were registered) and of the tests in the
# lists named by `lists`, and points the latter's TMPDIR at theirs.
function(zkv_make_temporary_folders root plain lists)
    foreach(test IN LISTS plain)
        zkv_temporary_folder_of("${root}" "${test}" folder)
        file(MAKE_DIRECTORY "${folder}")
    endforeach()
    foreach(list IN LISTS lists)
        foreach(test IN LISTS ${list})
            zkv_temporary_folder_of("${root}" "${test}" folder)
            file(MAKE_DIRECTORY "${folder}")
            set_tests_properties("${test}" PROPERTIES ENVIRONMENT_MODIFICATION "TMPDIR=set:${folder}")
        endforeach()
    endforeach()
endfunction()
