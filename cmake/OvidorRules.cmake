# The rules: keyed tables, number rules, delimited text, server answers and
# upload bodies, F-number arithmetic and the checks of the forms. No widgets:
# this library links Qt Core and Gui (value types) only, so that it can be
# tested and fuzzed without a window.
#
# Included by the main project and by the fuzz project (fuzz/); expects
# OVIDOR_SOURCE_DIR and an `ovidor_warnings` interface target, and sets
# OVIDOR_RULES_SOURCES.
set(OVIDOR_RULES_DIRS tables server/rules forms/rules outputs/rules)
set(OVIDOR_RULES_SOURCES)
foreach(dir IN LISTS OVIDOR_RULES_DIRS)
  file(GLOB dir_sources CONFIGURE_DEPENDS
       ${OVIDOR_SOURCE_DIR}/${dir}/*.cpp
       ${OVIDOR_SOURCE_DIR}/${dir}/*.h)
  list(APPEND OVIDOR_RULES_SOURCES ${dir_sources})
endforeach()
# A rules source may include rules headers and Qt Core/Gui only.
foreach(src IN LISTS OVIDOR_RULES_SOURCES)
  file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "\"(app|windows|platform|localisation)/"
       OR line MATCHES "\"(server|forms|outputs)/[A-Za-z0-9_]+\\.h\""
       OR line MATCHES "\"tables/tools/"
       OR line MATCHES "<Qt(Widgets|PrintSupport|Network)"
       OR line MATCHES "<Q(Widget|Application|Dialog|MessageBox|LineEdit|ComboBox|NetworkReply|NetworkAccessManager)>")
      message(FATAL_ERROR "${src}: the rules library must not depend on windows or the network: ${line}")
    endif()
  endforeach()
endforeach()
add_library(ovidor_rules STATIC ${OVIDOR_RULES_SOURCES})
target_include_directories(ovidor_rules PUBLIC ${OVIDOR_SOURCE_DIR})
target_link_libraries(ovidor_rules PUBLIC Qt6::Core Qt6::Gui PRIVATE ovidor_warnings)
