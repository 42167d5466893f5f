# cmake -DTOOL=bulwark-tool -DOUT=file.h2m -P ManCommands.cmake: a help2man include with a COMMANDS
# section holding each subcommand's own --help, so the manual page describes every option.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE top RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()
# The names listed under "Subcommands:", one per line, two spaces in.
string(REGEX REPLACE ".*\nSubcommands:\n" "" listed "${top}")
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]* " names "\n${listed}")
set(text "[COMMANDS]\n")
foreach(entry IN LISTS names)
  string(STRIP "${entry}" name)
  execute_process(COMMAND ${TOOL} ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${name} --help failed")
  endif()
  # roff: a leading dot or quote would be read as a request; backslashes are escapes.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
  string(APPEND text ".SS ${name}\n.nf\n${help}\n.fi\n")
endforeach()
file(WRITE ${OUT} "${text}")
