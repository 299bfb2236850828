# Compiles the help project with chmcmd and copies the result to OUTPUT.
# chmcmd reports broken links, missing files and undefined anchors as "Warning:" or "Error:" lines but
# still ends with success, so any such line fails the build here.
#   cmake -DCHMCMD=... -DPROJECT_FILE=.../Tamberlyn.hhp -DWORK_DIR=... -DOUTPUT=.../Help.chm -P CompileHelp.cmake
foreach(variable CHMCMD PROJECT_FILE WORK_DIR OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CompileHelp.cmake needs -D${variable}=...")
  endif()
endforeach()

# The project names its output "Help.chm"; chmcmd writes it into the working directory.
set(compiled ${WORK_DIR}/Help.chm)
file(REMOVE ${compiled})
execute_process(
  COMMAND ${CHMCMD} ${PROJECT_FILE}
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(NOT result EQUAL 0 OR output MATCHES "(^|\n)(Warning|Error):" OR NOT EXISTS ${compiled})
  message(FATAL_ERROR "chmcmd failed on ${PROJECT_FILE}:\n${output}")
endif()

file(COPY_FILE ${compiled} ${OUTPUT})
