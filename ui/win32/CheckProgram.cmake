# Checks the built program: every DLL it imports belongs to Windows itself, and, when
# MAX_SIZE is not 0, the file is no larger than that. The 32-bit program must also run on
# Windows 2000 (NT 5.0): its PE header says that version as the oldest OS and subsystem,
# it imports only the functions of Windows2000Imports.txt, and every Windows function
# whose name it holds as text, to look it up at run time (as the C and C++ run-times do),
# is listed there too or in RunTimeLookups.txt.
#   cmake -DPROGRAM=ntpclock.exe -DOBJDUMP=objdump -DOBJCOPY=objcopy -DIMPORT_LIBRARIES=dir
#         -DLINK_MAP=ntpclock.exe.map -DBINARY_DIR=dir -DMAX_SIZE=bytes -P CheckProgram.cmake
# IMPORT_LIBRARIES is the folder of MinGW's import libraries, which name every function of
# each system DLL. LINK_MAP is the 32-bit program's link map with cross references, which
# tells the objects whose texts may be looked up; BINARY_DIR is the build tree, whose
# objects are the program's own.
cmake_minimum_required(VERSION 3.25)
set(system_dlls KERNEL32.dll USER32.dll GDI32.dll COMCTL32.dll ADVAPI32.dll msvcrt.dll ole32.dll)
# The DLLs whose functions a name held as text may be: the system's, the two the socket
# classes load, and the layer below them all.
set(lookup_dlls ${system_dlls} WSOCK32.dll WS2_32.dll ntdll.dll)
set(oldest_windows 5.0)
set(oldest_windows_imports ${CMAKE_CURRENT_LIST_DIR}/Windows2000Imports.txt)
set(run_time_lookups ${CMAKE_CURRENT_LIST_DIR}/RunTimeLookups.txt)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM} has no import table")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOUPPER "${dll}" dll_upper)
  set(known FALSE)
  foreach(system_dll IN LISTS system_dlls)
    string(TOUPPER "${system_dll}" system_upper)
    if(dll_upper STREQUAL system_upper)
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "${PROGRAM} imports ${dll}, which is not part of Windows")
  endif()
  message(STATUS "imports ${dll}")
endforeach()

# The 64-bit build runs the tests where 32-bit code cannot run; only the 32-bit program
# is handed to users.
if(headers MATCHES "file format pei-i386")
  foreach(field OSystem Subsystem)
    string(REGEX MATCH "Major${field}Version[ \t]+([0-9]+)" _ "${headers}")
    set(major ${CMAKE_MATCH_1})
    string(REGEX MATCH "Minor${field}Version[ \t]+([0-9]+)" _ "${headers}")
    if(NOT "${major}.${CMAKE_MATCH_1}" STREQUAL oldest_windows)
      message(FATAL_ERROR "${PROGRAM}'s header says ${field} version ${major}.${CMAKE_MATCH_1}, not ${oldest_windows}")
    endif()
  endforeach()

  # objdump lists each DLL's functions under its name, one per line: address, hint, name.
  file(STRINGS ${oldest_windows_imports} allowed REGEX "^[^#]")
  set(allowed_names ${allowed})
  list(TRANSFORM allowed_names REPLACE "^[^ ]+ " "")
  string(TOUPPER "${allowed}" allowed)
  string(REGEX MATCHALL "DLL Name: [^\n]+|\n\t[0-9a-f]+\t +[0-9]+ +[^\n]+" lines "${headers}")
  set(dll "")
  set(problems "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^DLL Name: (.+)$")
      string(TOUPPER "${CMAKE_MATCH_1}" dll)
    elseif(line MATCHES "\t +[0-9]+ +([^\n]+)$")
      string(TOUPPER "${dll} ${CMAKE_MATCH_1}" function)
      if(NOT function IN_LIST allowed)
        string(APPEND problems "\n  imports ${dll} ${CMAKE_MATCH_1}, which ${oldest_windows_imports} does not list")
      endif()
    endif()
  endforeach()

  # A function looked up with GetProcAddress is no import: its name is text in the
  # program's data. Every such text that names a function of a Windows DLL must be in
  # Windows 2000, or be a deliberate look-up with a fallback: "NAME why", one per line.
  file(STRINGS ${run_time_lookups} lookups REGEX "^[^#]")
  set(lookup_names "")
  foreach(lookup IN LISTS lookups)
    if(NOT lookup MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+[^ \t]")
      message(FATAL_ERROR "${run_time_lookups}: \"${lookup}\" is not a name followed by why it may be looked up")
    endif()
    list(APPEND lookup_names ${CMAKE_MATCH_1})
  endforeach()
  # An import library names each function twice ("__imp__" + the name, 32-bit stdcall
  # ones with "@" and their arguments' size); the import entries give each name its DLL.
  foreach(lookup_dll IN LISTS lookup_dlls)
    string(REGEX REPLACE "\\.dll$" "" library "${lookup_dll}")
    string(TOLOWER "${library}" library)
    file(STRINGS ${IMPORT_LIBRARIES}/lib${library}.a symbols REGEX "^__imp__")
    list(TRANSFORM symbols REPLACE "^__imp__([^@]+)(@[0-9]+)?$" "\\1")
    list(REMOVE_DUPLICATES symbols)
    foreach(symbol IN LISTS symbols)
      set(dll_of_${symbol} ${lookup_dll})
    endforeach()
  endforeach()
  # Which object of the link each piece of data comes from, and which objects call a
  # function that looks a name up: the linker's map with its cross references.
  if(NOT EXISTS "${LINK_MAP}")
    message(FATAL_ERROR "${PROGRAM} has no link map ${LINK_MAP} (ntpclock_windows_2000_program makes one)")
  endif()
  file(READ ${LINK_MAP} map)
  string(FIND "${map}" "\nLinker script and memory map" memory_map_start)
  string(FIND "${map}" "\nCross Reference Table" cross_references_start)
  if(memory_map_start EQUAL -1 OR cross_references_start EQUAL -1)
    message(FATAL_ERROR "${LINK_MAP} lacks the memory map or the cross references (-Wl,--cref)")
  endif()
  math(EXPR memory_map_length "${cross_references_start} - ${memory_map_start}")
  string(SUBSTRING "${map}" ${memory_map_start} ${memory_map_length} memory_map)
  string(SUBSTRING "${map}" ${cross_references_start} -1 cross_references)
  # An input section: " .rdata$name" (its address and size on the next line when the name
  # is long), address, size, object.
  string(REGEX MATCHALL "\n \\.r?data[^ \n]*[ \n]+0x[0-9a-f]+ +0x[0-9a-f]+ [^\n]+" pieces "${memory_map}")
  # A symbol's entry: its name and the object that defines it, then one line for each
  # object that refers to it. A look-up function's name may carry the import prefix and,
  # on 32 bits, the "@" of its arguments' size.
  string(REGEX MATCHALL "\n(_imp__|__imp_|_)?(GetProcAddress|LdrGetProcedureAddress)(@[0-9]+)? +[^\n]+(\n +[^\n]+)*"
               look_up_entries "${cross_references}")
  set(looking_up "")
  foreach(entry IN LISTS look_up_entries)
    string(REGEX MATCHALL "\n +[^\n]+" referrers "${entry}")
    foreach(referrer IN LISTS referrers)
      string(STRIP "${referrer}" referrer)
      list(APPEND looking_up "${referrer}")
    endforeach()
  endforeach()
  # A map read wrong must not let a look-up pass.
  if(NOT pieces)
    message(FATAL_ERROR "${LINK_MAP} places no data in any object")
  endif()
  if(NOT looking_up AND headers MATCHES " GetProcAddress\n")
    message(FATAL_ERROR "${LINK_MAP} names no object that calls GetProcAddress, which ${PROGRAM} imports")
  endif()

  # Texts live in the read-only and the writable data, where the names of code bytes that
  # happen to spell a word do not. A name that a function is looked up by ends in a zero
  # byte, and its text is in the data of an object that calls a look-up function, or of the
  # program's own, which may hand it to one elsewhere: a text of the toolchain's libraries
  # whose object looks nothing up only reads like a name (libstdc++'s "system", the name of
  # std::system_category, is msvcrt.dll's system()).
  execute_process(COMMAND ${OBJDUMP} -h ${PROGRAM} OUTPUT_VARIABLE sections RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read the sections of ${PROGRAM}")
  endif()
  get_filename_component(program_name ${PROGRAM} NAME)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/${program_name}-data.bin)
  foreach(section .rdata .data)
    if(NOT sections MATCHES "\n +[0-9]+ \\${section} +[0-9a-f]+ +([0-9a-f]+)")
      continue()
    endif()
    set(section_address 0x${CMAKE_MATCH_1})
    execute_process(COMMAND ${OBJCOPY} -O binary --only-section=${section} ${PROGRAM} ${data} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${OBJCOPY} cannot copy the ${section} of ${PROGRAM}")
    endif()
    file(STRINGS ${data} texts REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
    file(READ ${data} bytes HEX)
    file(REMOVE ${data})
    list(REMOVE_DUPLICATES texts)
    foreach(text IN LISTS texts)
      if(NOT DEFINED dll_of_${text} OR text IN_LIST allowed_names OR text IN_LIST lookup_names)
        continue()
      endif()
      # Each place where the text ends in a zero byte, and the object whose data it is.
      string(HEX "${text}" needle)
      string(APPEND needle 00)
      set(holders "")
      set(counted "")
      set(rest "${bytes}")
      set(skipped 0)
      while(TRUE)
        string(FIND "${rest}" "${needle}" at)
        if(at EQUAL -1)
          break()
        endif()
        math(EXPR digit "${skipped} + ${at}")
        math(EXPR half "${digit} % 2")
        if(half EQUAL 0)
          math(EXPR address "${section_address} + ${digit} / 2")
          set(holder "")
          foreach(piece IN LISTS pieces)
            string(REGEX MATCH "0x([0-9a-f]+) +0x([0-9a-f]+) ([^\n]+)$" _ "${piece}")
            math(EXPR start "0x${CMAKE_MATCH_1}")
            math(EXPR end "0x${CMAKE_MATCH_1} + 0x${CMAKE_MATCH_2}")
            if(address GREATER_EQUAL start AND address LESS end)
              set(holder "${CMAKE_MATCH_3}")
              break()
            endif()
          endforeach()
          get_filename_component(holder_name "${holder}" NAME)
          list(APPEND holders "${holder_name}")
          # The toolchain's objects are named by absolute paths outside the build tree. A text
          # that the map places in no object counts too.
          string(FIND "${holder}" "${BINARY_DIR}/" in_build_tree)
          if(NOT IS_ABSOLUTE "${holder}" OR in_build_tree EQUAL 0 OR "${holder}" IN_LIST looking_up)
            list(APPEND counted "${holder_name}")
          endif()
        endif()
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${rest}" ${at} -1 rest)
        math(EXPR skipped "${skipped} + ${at}")
      endwhile()
      if(counted)
        list(JOIN counted ", " counted)
        string(APPEND problems "\n  holds the name \"${text}\" (${dll_of_${text}}), which Windows 2000 lacks by"
                               " ${oldest_windows_imports}, to look it up at run time (in ${counted}); list it in"
                               " ${run_time_lookups} only with a fallback")
      else()
        list(JOIN holders ", " holders)
        message(STATUS "passes by the text \"${text}\" (${holders}), which reads like a function of"
                       " ${dll_of_${text}} but is looked up nowhere")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "${PROGRAM} would not run on Windows 2000:${problems}")
  endif()
  message(STATUS "${PROGRAM} runs on Windows 2000 (${oldest_windows}) and later")
endif()

file(SIZE ${PROGRAM} size)
message(STATUS "${PROGRAM}: ${size} bytes")
if(MAX_SIZE GREATER 0 AND size GREATER MAX_SIZE)
  message(FATAL_ERROR "${PROGRAM} has ${size} bytes, more than ${MAX_SIZE}")
endif()
