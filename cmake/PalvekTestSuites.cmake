# Read by ctest before it runs (through the include file palvek_add_test writes): lists the tests of one
# GoogleTest executable and adds a ctest test per suite, so the start-up of a sanitized process (about half a
# second of CPU) is paid per suite and not per test. A suite of more than kPartSize tests is cut into parts,
# so a long suite does not hold back the end of a parallel run and a second run repeats few tests. Suites
# named in PER_TEST (those sharing one outside server per process, e.g. the sound server) keep a process per
# test. Disabled tests are left out, as gtest leaves them out of a run; a process whose every test skipped
# exits with 77, which ctest reports as skipped.
set(kPartSize 16)
# The slowest suites (loopback rooms, dialogs and the shell's room windows, of 18 s to a few minutes in one
# process) are cut into parts of a few tests, so their cases run side by side; each test of them starts its
# own servers and windows.
set(kShortPartSize 3)
set(kShortPartSuites VideoPanelLookTest PalvekRefusals SipTest SipManageTest SipBridgesLoopbackTest
    SipLoopbackTest RoomHealthLoopbackTest RoomLifecycleTest PermissionTest RecordingLoopbackTest
    RemoteLoopbackTest TablesLoopbackTest RoomInvite HandsTest UploadLoopbackTest PalvekRooms PalvekInviteEmails)

function(palvek_bracket out text)
    set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

# One ctest test running the tests the filter names (n of them); appends to the caller's script.
macro(palvek_add_part name filter n)
    # The time a test had alone, and half a minute for each further test of the process.
    math(EXPR timeout "120 + 30 * (${n} - 1)")
    palvek_bracket(qname "${name}")
    palvek_bracket(qfilter "--gtest_filter=${filter}")
    string(APPEND script "add_test(${qname} ${exe} ${qfilter})\n")
    string(APPEND script "set_tests_properties(${qname} PROPERTIES WORKING_DIRECTORY ${workdir} TIMEOUT ${timeout} SKIP_RETURN_CODE 77 ENVIRONMENT ${env})\n")
    # The shared-window suites follow a real window manager's focus and iconify handling, whose order of
    # events shifts while every core is busy: they run while nothing else does.
    if("${name}" MATCHES "^AppShare")
        string(APPEND script "set_tests_properties(${qname} PROPERTIES RUN_SERIAL TRUE)\n")
    endif()
endmacro()

function(palvek_suite_tests_impl)
    cmake_parse_arguments(ARG "" "EXE;OUT;WORKDIR" "PER_TEST;ENV" ${ARGN})
    execute_process(COMMAND "${ARG_EXE}" --gtest_list_tests
        WORKING_DIRECTORY "${ARG_WORKDIR}"
        OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_QUIET TIMEOUT 120)
    get_filename_component(exe_name "${ARG_EXE}" NAME)
    set(script "")
    palvek_bracket(exe "${ARG_EXE}")
    palvek_bracket(workdir "${ARG_WORKDIR}")
    # One argument: the property's value is the whole list.
    palvek_bracket(env "${ARG_ENV}")
    if(NOT rc EQUAL 0)
        # A listing that fails is a test that fails, with the executable's own output.
        string(APPEND script "add_test(${exe_name}_LIST_FAILED ${exe} --gtest_list_tests)\n")
        string(APPEND script "set_tests_properties(${exe_name}_LIST_FAILED PROPERTIES WORKING_DIRECTORY ${workdir} ENVIRONMENT ${env})\n")
        file(WRITE "${ARG_OUT}" "${script}")
        return()
    endif()

    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    set(suite "")
    set(unread "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "  +#.*$" "" line "${line}")
        if(line MATCHES "^([^ ]+)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            if(NOT suite MATCHES "(^|/)DISABLED_")
                list(APPEND suites "${suite}")
                set(tests_${suite} "")
            endif()
        elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
            set(test "${CMAKE_MATCH_1}")
            if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
                list(APPEND tests_${suite} "${test}")
            endif()
        elseif(line MATCHES "^ ")
            # Looks like a test this script cannot name: fail loudly rather than leave it out of the run.
            list(APPEND unread "${line}")
        endif()
    endforeach()
    if(unread)
        string(REPLACE ";" " | " unread "${unread}")
        string(REPLACE "'" "" unread "${unread}")
        string(APPEND script "add_test(${exe_name}_UNREAD_LISTING sh -c [==[echo 'unread test lines: ${unread}'; exit 1]==])\n")
    endif()

    foreach(suite IN LISTS suites)
        list(LENGTH tests_${suite} count)
        if(count EQUAL 0)
            continue()
        endif()
        set(part_size ${kPartSize})
        list(FIND kShortPartSuites "${suite}" short_parts)
        if(short_parts GREATER -1)
            set(part_size ${kShortPartSize})
        endif()
        list(FIND ARG_PER_TEST "${suite}" per_test)
        if(per_test GREATER -1)
            foreach(test IN LISTS tests_${suite})
                palvek_add_part("${suite}.${test}" "${suite}.${test}" 1)
            endforeach()
        elseif(count LESS_EQUAL part_size)
            palvek_add_part("${suite}" "${suite}.*" ${count})
        else()
            math(EXPR nparts "(${count} + ${part_size} - 1) / ${part_size}")
            set(part 1)
            set(filter "")
            set(in_part 0)
            foreach(test IN LISTS tests_${suite})
                if(filter STREQUAL "")
                    set(filter "${suite}.${test}")
                else()
                    string(APPEND filter ":${suite}.${test}")
                endif()
                math(EXPR in_part "${in_part} + 1")
                if(in_part EQUAL part_size)
                    palvek_add_part("${suite}.part${part}of${nparts}" "${filter}" ${in_part})
                    math(EXPR part "${part} + 1")
                    set(filter "")
                    set(in_part 0)
                endif()
            endforeach()
            if(in_part GREATER 0)
                palvek_add_part("${suite}.part${part}of${nparts}" "${filter}" ${in_part})
            endif()
        endif()
    endforeach()
    file(WRITE "${ARG_OUT}" "${script}")
endfunction()
