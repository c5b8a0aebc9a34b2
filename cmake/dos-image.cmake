# Run by the build after ld: takes ZDRTOOL.EXE out of the linked image and reports how
# much of each segment the program takes. The linker script has already refused an image
# whose code or data does not fit; this says how close each one is.
#   cmake -DELF=zdrtool.elf -DEXE=ZDRTOOL.EXE -DNM=nm -DOBJCOPY=objcopy -P dos-image.cmake
execute_process(COMMAND ${OBJCOPY} -O binary ${ELF} ${EXE} RESULT_VARIABLE copied)
if(NOT copied EQUAL 0)
  message(FATAL_ERROR "objcopy could not write ${EXE}")
endif()
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "nm could not read ${ELF}")
endif()

function(symbol_value name out)
  if(NOT symbols MATCHES "([0-9a-f]+) [A-Za-z] ${name}\n")
    message(FATAL_ERROR "${ELF} has no symbol ${name}")
  endif()
  math(EXPR value "0x${CMAKE_MATCH_1}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

symbol_value(zdr_code_size code)
symbol_value(zdr_data_size data)
symbol_value(zdr_bss_size bss)
symbol_value(zdr_heap_start heap_start)
symbol_value(zdr_heap_end heap_end)
symbol_value(zdr_stack_size stack)
symbol_value(zdr_file_size file_size)
file(SIZE ${EXE} written)
if(NOT written EQUAL file_size)
  message(FATAL_ERROR "${EXE} has ${written} bytes; its MZ header says ${file_size}")
endif()
set(limit 65536)
math(EXPR heap "${heap_end} - ${heap_start}")
math(EXPR data_all "${data} + ${bss}")
math(EXPR code_room "${limit} - ${code}")
math(EXPR data_room "${limit} - ${data_all} - ${stack}")
message(STATUS "ZDRTOOL.EXE: ${file_size} bytes; code ${code} of 65536 (${code_room} free); "
               "data ${data_all} (${data} initialised, ${bss} zeroed), heap ${heap}, "
               "stack ${stack}, in one data segment of 65536")
if(code GREATER limit OR data_room LESS 0)
  message(FATAL_ERROR "ZDRTOOL.EXE does not fit its segments")
endif()
