# cmake -DINPUT=... -DOUTPUT=... -P presets_to_cp932.cmake
# Writes INPUT (UTF-8) to OUTPUT in code page 932, failing unless the bytes read back as
# exactly the text they came from: a character the code page lacks, or one it would write
# as another's bytes, stops the build instead of shipping a garbled preset.
find_program(ICONV iconv REQUIRED)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 "${INPUT}" OUTPUT_FILE "${OUTPUT}.new"
                RESULT_VARIABLE converted)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "${INPUT} holds text code page 932 cannot hold")
endif()
execute_process(COMMAND ${ICONV} -f CP932 -t UTF-8 "${OUTPUT}.new" OUTPUT_VARIABLE back
                RESULT_VARIABLE reconverted)
file(READ "${INPUT}" original)
if(NOT reconverted EQUAL 0 OR NOT back STREQUAL original)
  message(FATAL_ERROR "${INPUT} does not read back the same from code page 932")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
