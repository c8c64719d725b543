# Writes the manual page of tovalin-cli from its own help texts, and a
# compressed copy beside it:
#   cmake -DCLI=path/to/tovalin-cli -DOUT=tovalin-cli.1 -DGZIP=/bin/gzip -P man_page.cmake
# The tool's --help gives the name line, the synopsis, the options and the
# sections of its footer; each command listed under "Subcommands:" gets a
# subsection made from its own --help. In a help text, a line "Heading:" starts
# a list, a list entry is "  TERM  DESCRIPTION" (a line indented further goes on
# with the description), and any other line is running text.

cmake_minimum_required(VERSION 3.25)

foreach(var CLI OUT GZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man_page.cmake: ${var} is not set")
  endif()
endforeach()

# The output of `tovalin-cli ARGS...` as a CMake list of lines. Semicolons and
# square brackets are replaced by markers so that they do not split the list;
# escape_roff puts them back.
function(help_lines out)
  execute_process(
    COMMAND ${CLI} ${ARGN}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE error
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "man_page.cmake: '${CLI} ${ARGN}' failed (${status}): ${error}")
  endif()
  string(REPLACE ";" "@SEMICOLON@" text "${text}")
  string(REPLACE "[" "@OPEN@" text "${text}")
  string(REPLACE "]" "@CLOSE@" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Text as roff: backslashes and hyphens escaped, a leading control character
# made harmless.
function(escape_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  string(REPLACE "@OPEN@" "[" text "${text}")
  string(REPLACE "@CLOSE@" "]" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The roff of one help text. At LEVEL 1 (the tool's own help) a heading starts
# a section and running text goes to *prose_out, for the DESCRIPTION; at LEVEL 2
# (a command's help, inside its subsection) a heading is a bold label. The
# description line and the "Usage:" line are left to the caller, and the
# "Subcommands:" list is replaced by the commands' subsections.
function(help_as_roff lines level out prose_out)
  set(roff "")
  set(prose "")
  set(in_list FALSE)
  set(skip_list FALSE)
  set(after_blank TRUE)
  list(POP_FRONT lines)  # the description
  foreach(line IN LISTS lines)
    if(line MATCHES "^Usage: ")
      continue()
    elseif(line STREQUAL "")
      set(after_blank TRUE)
    elseif(line MATCHES "^([A-Z][A-Za-z ]*):$")
      set(heading "${CMAKE_MATCH_1}")
      set(in_list TRUE)
      if(level EQUAL 1)
        string(TOUPPER "${heading}" heading)
        if(heading STREQUAL "SUBCOMMANDS")
          commands_as_roff(commands_roff)
          string(APPEND roff "${commands_roff}")
          set(in_list FALSE)
          set(skip_list TRUE)
          continue()
        endif()
        string(APPEND roff ".SH \"${heading}\"\n")
      else()
        string(APPEND roff ".PP\n.B ${heading}:\n")
      endif()
      set(skip_list FALSE)
    elseif(skip_list AND line MATCHES "^  ")
      continue()
    elseif(in_list AND line MATCHES "^  ([^ ]+( [^ ]+)*)( +(.*))?$")
      # The term's words are one blank apart; two or more end it.
      escape_roff("${CMAKE_MATCH_1}" term)
      escape_roff("${CMAKE_MATCH_4}" description)
      string(APPEND roff ".TP\n\\fB${term}\\fR\n")
      if(NOT description STREQUAL "")
        string(APPEND roff "${description}\n")
      endif()
    elseif(in_list AND line MATCHES "^   +(.*)$")
      escape_roff("${CMAKE_MATCH_1}" more)
      string(APPEND roff "${more}\n")
    else()
      # Running text; a paragraph starts after a blank line or a list.
      set(text "")
      if(after_blank OR in_list)
        set(text ".PP\n")
      endif()
      set(in_list FALSE)
      set(skip_list FALSE)
      escape_roff("${line}" line_roff)
      string(APPEND text "${line_roff}\n")
      if(level EQUAL 1)
        string(APPEND prose "${text}")
      else()
        string(APPEND roff "${text}")
      endif()
    endif()
    if(NOT line STREQUAL "")
      set(after_blank FALSE)
    endif()
  endforeach()
  set(${out} "${roff}" PARENT_SCOPE)
  set(${prose_out} "${prose}" PARENT_SCOPE)
endfunction()

# The COMMANDS section: one subsection per command of the tool's help.
function(commands_as_roff out)
  set(roff ".SH COMMANDS\n")
  foreach(command IN LISTS commands)
    help_lines(lines ${command} --help)
    list(GET lines 0 description)
    set(usage_lines "${lines}")
    list(FILTER usage_lines INCLUDE REGEX "^Usage: ")
    list(GET usage_lines 0 usage)
    string(REGEX REPLACE "^Usage: [^ ]+ " "" usage "${usage}")
    escape_roff("${description}" description)
    escape_roff("${usage}" usage)
    help_as_roff("${lines}" 2 body unused)
    string(APPEND roff ".SS ${command}\n.B tovalin\\-cli\n${usage}\n.PP\n${description}\n${body}")
  endforeach()
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

help_lines(main --help)
execute_process(
  COMMAND ${CLI} --version
  OUTPUT_VARIABLE version
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The commands: the terms of the "Subcommands:" list.
set(commands "")
set(in_commands FALSE)
foreach(line IN LISTS main)
  if(line MATCHES "^Subcommands:$")
    set(in_commands TRUE)
  elseif(in_commands AND line MATCHES "^  ([^ ]+)")
    list(APPEND commands ${CMAKE_MATCH_1})
  elseif(NOT line MATCHES "^ ")
    set(in_commands FALSE)
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "man_page.cmake: '${CLI} --help' lists no subcommands")
endif()

# The name line: the text after "Tovalin command-line tool: ", without its full stop.
list(GET main 0 summary)
string(REGEX REPLACE "^[^:]*: " "" summary "${summary}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")
escape_roff("${summary}" summary)
list(GET main 0 description)
escape_roff("${description}" description)
set(usage "")
foreach(line IN LISTS main)
  if(line MATCHES "^Usage: [^ ]+ (.*)$")
    escape_roff("${CMAKE_MATCH_1}" usage)
  endif()
endforeach()
help_as_roff("${main}" 1 body prose)
string(TIMESTAMP month "%B %Y" UTC)

file(
  WRITE ${OUT}
  ".TH TOVALIN\\-CLI 1 \"${month}\" \"${version}\" \"User Commands\"
.nh
.ad l
.SH NAME
tovalin\\-cli \\- ${summary}
.SH SYNOPSIS
.B tovalin\\-cli
${usage}
.SH DESCRIPTION
${description}
${prose}${body}.SH \"SEE ALSO\"
The program's help, in
.I share/tovalin/help/contents.htm
of the installation.
")

execute_process(
  COMMAND ${GZIP} -9 -n -c ${OUT}
  OUTPUT_FILE ${OUT}.gz COMMAND_ERROR_IS_FATAL ANY)
