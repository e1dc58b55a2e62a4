# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -P gzip-file.cmake
# Compresses INPUT as Debian keeps documentation: gzip -9, without the name and
# time stamp, so that the same input always gives the same bytes.
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "gzip could not compress ${INPUT}")
endif()
