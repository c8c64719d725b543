# Writes contents.htm, the entry page of the HTML help: the help project's
# table of contents and its keyword index as lists of links, which a CHM viewer
# shows beside the topics and a web browser cannot read from the project files.
#   cmake -DHHP=app/help/Tovalin.hhp -DOUT=contents.htm -P cmake/help_contents.cmake
# The title, the contents file and the index file are those named in HHP.

cmake_minimum_required(VERSION 3.25)

foreach(var HHP OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "help_contents.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(help_dir ${HHP} DIRECTORY)

# One "Key=Value" entry of the project's [OPTIONS].
function(read_project_option key out)
  file(STRINGS ${HHP} lines REGEX "^${key}=")
  if(NOT lines)
    message(FATAL_ERROR "help_contents.cmake: ${HHP} names no '${key}'")
  endif()
  list(GET lines 0 line)
  string(REGEX REPLACE "^${key}=" "" value "${line}")
  string(STRIP "${value}" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The sitemap of a .hhc or .hhk file as nested HTML lists: every <ul> and </ul>
# is kept, every entry becomes a link to its topic (or plain text without one).
function(sitemap_as_list file out)
  file(READ ${help_dir}/${file} text)
  # A semicolon would split the CMake list of matches.
  string(REPLACE ";" "&#59;" text "${text}")
  string(REGEX MATCHALL "</?[Uu][Ll]>|<param name=\"(Name|Local)\" value=\"[^\"]*\">|</object>"
         tokens "${text}")
  set(html "")
  set(name "")
  set(local "")
  set(entries 0)
  foreach(token IN LISTS tokens)
    if(token MATCHES "^<[Uu][Ll]>$")
      string(APPEND html "<ul>\n")
    elseif(token MATCHES "^</[Uu][Ll]>$")
      string(APPEND html "</ul>\n")
    elseif(token MATCHES "^<param name=\"Name\" value=\"([^\"]*)\">$")
      set(name "${CMAKE_MATCH_1}")
    elseif(token MATCHES "^<param name=\"Local\" value=\"([^\"]*)\">$")
      set(local "${CMAKE_MATCH_1}")
    elseif(NOT name STREQUAL "")
      # </object> ends an entry.
      if(local STREQUAL "")
        string(APPEND html "<li>${name}</li>\n")
      else()
        string(APPEND html "<li><a href=\"${local}\">${name}</a></li>\n")
      endif()
      math(EXPR entries "${entries} + 1")
      set(name "")
      set(local "")
    endif()
  endforeach()
  if(entries EQUAL 0)
    message(FATAL_ERROR "help_contents.cmake: ${file} holds no entries")
  endif()
  string(REPLACE "&#59;" ";" html "${html}")
  set(${out} "${html}" PARENT_SCOPE)
endfunction()

read_project_option("Title" title)
read_project_option("Contents file" contents_file)
read_project_option("Index file" index_file)
read_project_option("Default topic" default_topic)
sitemap_as_list(${contents_file} contents)
sitemap_as_list(${index_file} keywords)

file(
  WRITE ${OUT}
  "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">
<html>
<head>
<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">
<title>${title}</title>
<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">
</head>
<body>
<h1>${title}</h1>
<p><a href=\"${default_topic}\">Start here</a>, or choose a topic.</p>
<h2>Contents</h2>
${contents}<h2>Index</h2>
${keywords}</body>
</html>
")
