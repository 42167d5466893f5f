# cmake -DTOOL=bulwark-tool -DOUT=file.h2m -P ManCommands.cmake: a help2man include with a COMMANDS
# section holding each subcommand's own --help (and those of its own subcommands, as "save set"),
# so the manual page describes every option.

# The names listed under "Subcommands:" in a help text, one per line, two spaces in.
function(listed_commands help out)
  set(names)
  if(help MATCHES "\nSubcommands:\n")
    string(REGEX REPLACE ".*\nSubcommands:\n" "" listed "${help}")
    string(REGEX MATCHALL "\n  [a-z][a-z0-9-]* " found "\n${listed}")
    foreach(entry IN LISTS found)
      string(STRIP "${entry}" name)
      list(APPEND names ${name})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# One ".SS" section with the help of `TOOL args... --help`, as roff.
function(append_help out_var args)
  execute_process(COMMAND ${TOOL} ${args} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${args} --help failed")
  endif()
  set(raw "${help}")
  # roff: a leading dot or quote would be read as a request; backslashes are escapes.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
  string(REPLACE ";" " " title "${args}")
  set(${out_var} "${${out_var}}.SS ${title}\n.nf\n${help}\n.fi\n" PARENT_SCOPE)
  set(last_help "${raw}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE top RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()
listed_commands("${top}" names)
set(text "[COMMANDS]\n")
foreach(name IN LISTS names)
  append_help(text "${name}")
  listed_commands("${last_help}" nested)
  foreach(sub IN LISTS nested)
    append_help(text "${name};${sub}")
  endforeach()
endforeach()
file(WRITE ${OUT} "${text}")
