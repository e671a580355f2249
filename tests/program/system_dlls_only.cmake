# Fails unless the Windows program or DLL PROGRAM imports from the system's
# own DLLs only, those every Windows has: linked statically, it needs no other
# to start.
# Run with cmake -D OBJDUMP=... -D PROGRAM=... -P.
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll msvcrt.dll)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "${PROGRAM}: no imports found")
endif()
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    message(STATUS "imports ${dll}")
    if(NOT dll IN_LIST system_dlls)
        message(SEND_ERROR "${PROGRAM} imports ${dll}, which is not one of the system's")
    endif()
endforeach()
