# The metainfo's launchable is the desktop entry's file name, its component ID that name without
# ".desktop", and its newest release the project's version; the manual page names the same version; the
# desktop entry and the metainfo name FLAC among the formats.
#   cmake -DMETAINFO=... -DDESKTOP=... -DVERSION=... -P CheckMetainfo.cmake
file(READ ${METAINFO} metainfo)
get_filename_component(desktop_name ${DESKTOP} NAME)
string(REGEX REPLACE "\\.desktop$" "" component ${desktop_name})

if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">${desktop_name}</launchable>")
  message(FATAL_ERROR "the metainfo does not launch ${desktop_name}")
endif()
if(NOT metainfo MATCHES "<id>${component}</id>")
  message(FATAL_ERROR "the metainfo's ID is not ${component}")
endif()
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the metainfo's newest release is '${CMAKE_MATCH_1}', the project's version ${VERSION}")
endif()
get_filename_component(packaging ${DESKTOP} DIRECTORY)
file(READ ${packaging}/tamberlyn.1 man)
if(NOT man MATCHES "\"Tamberlyn ${VERSION}\"")
  message(FATAL_ERROR "the manual page does not name version ${VERSION}")
endif()

# FLAC is among the formats the desktop entry and the metainfo name.
file(READ ${DESKTOP} desktop)
if(NOT desktop MATCHES "\nComment=[^\n]*FLAC" OR NOT desktop MATCHES "\nKeywords=[^\n]*FLAC;")
  message(FATAL_ERROR "the desktop entry's comment and keywords do not name FLAC")
endif()
if(NOT metainfo MATCHES "<summary>[^<]*FLAC")
  message(FATAL_ERROR "the metainfo's summary does not name FLAC")
endif()
