# cmake -DCMARK=... -DSOURCE=guide.md -DTEMPLATE=page.html.in -DVERSION=x.y.z -DOUTPUT=page.html -P this
# Converts the guide with cmark, gives its section headings ids, puts a table of
# contents of the sections after the title and fills the page template. Fails
# on a link to a section that is not there and on raw HTML, which cmark drops.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMARK} --validate-utf8 ${SOURCE} OUTPUT_VARIABLE body RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmark failed on ${SOURCE}")
endif()
if(body MATCHES "raw HTML omitted")
  message(FATAL_ERROR "${SOURCE} holds raw HTML, which is left out of the page: write it in Markdown")
endif()

# Semicolons would split the lists of headings and links below: kept aside meanwhile.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" body "${body}")

set(ids)
set(contents "")
# cmark writes each heading on a line of its own.
string(REGEX MATCHALL "<h[23]>[^\n]*</h[23]>" headings "${body}")
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "^<(h[23])>.*$" "\\1" level "${heading}")
  string(REGEX REPLACE "^<h[23]>(.*)</h[23]>$" "\\1" text "${heading}")
  string(REGEX REPLACE "<[^>]*>" "" id "${text}")
  string(TOLOWER "${id}" id)
  string(REGEX REPLACE "&[a-z]+;" "" id "${id}")
  string(REGEX REPLACE "[^a-z0-9]+" "-" id "${id}")
  string(REGEX REPLACE "^-+|-+$" "" id "${id}")
  if(id IN_LIST ids)
    message(FATAL_ERROR "two sections of ${SOURCE} are called '${text}'")
  endif()
  list(APPEND ids ${id})
  string(REPLACE "${heading}" "<${level} id=\"${id}\">${text}</${level}>" body "${body}")
  if(level STREQUAL "h2")
    string(APPEND contents "<li><a href=\"#${id}\">${text}</a></li>\n")
  endif()
endforeach()

string(REGEX MATCHALL "href=\"#[^\"]*\"" links "${body}")
foreach(link IN LISTS links)
  string(REGEX REPLACE "^href=\"#(.*)\"$" "\\1" target "${link}")
  if(NOT target IN_LIST ids)
    message(FATAL_ERROR "${SOURCE} links to #${target}, which is no section")
  endif()
endforeach()

# The table of contents goes after the title, the first heading of the guide.
string(FIND "${body}" "</h1>" title_end)
if(title_end LESS 0)
  message(FATAL_ERROR "${SOURCE} has no title (a first-level heading)")
endif()
math(EXPR title_end "${title_end} + 5")
string(SUBSTRING "${body}" 0 ${title_end} head)
string(SUBSTRING "${body}" ${title_end} -1 rest)
set(body "${head}\n<nav>\n<h2>Contents</h2>\n<ul>\n${contents}</ul>\n</nav>\n${rest}")

string(REPLACE "${semicolon}" ";" body "${body}")

file(READ ${TEMPLATE} page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@BODY@" "${body}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
