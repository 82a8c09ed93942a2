# Builds the sample's shipped data folder and the test server's folder from sample/:
#   cmake -DSAMPLE=<sample> -DPACK=<pack program> -DDATA_OUT=<data folder> -DSERVER_OUT=<served folder> -P SampleData.cmake
# The data folder gets the sample's files as they are and every packages/<name>/package.json packed into
# AssetBundle/<name>/; the served folder gets every packages/<name>/version<N>/package.json packed into
# game/<package>/<version>/AssetBundle/, the hot fix zipped from server/hotfix/ and the catalogue with its MD5.
cmake_minimum_required(VERSION 3.20)
foreach(v SAMPLE PACK DATA_OUT SERVER_OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "SampleData.cmake needs -D${v}=...")
  endif()
endforeach()

function(pack_package description source out)
  execute_process(COMMAND ${PACK} ${description} ${source} ${out} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "packing ${description} failed: ${errors}")
  endif()
endfunction()

file(REMOVE_RECURSE ${DATA_OUT} ${SERVER_OUT})
file(MAKE_DIRECTORY ${DATA_OUT} ${SERVER_OUT})
foreach(item app.json host_answers.json summary_en.json summary_zh.json summary.json scenes resources Splash)
  if(EXISTS ${SAMPLE}/${item})
    file(COPY ${SAMPLE}/${item} DESTINATION ${DATA_OUT})
  endif()
endforeach()

file(GLOB shipped LIST_DIRECTORIES false ${SAMPLE}/packages/*/package.json)
foreach(description IN LISTS shipped)
  get_filename_component(source ${description} DIRECTORY)
  get_filename_component(name ${source} NAME)
  pack_package(${description} ${source} ${DATA_OUT}/AssetBundle/${name})
endforeach()

file(GLOB served LIST_DIRECTORIES false ${SAMPLE}/packages/*/version*/package.json)
foreach(description IN LISTS served)
  get_filename_component(source ${description} DIRECTORY)
  file(READ ${description} text)
  string(JSON package GET "${text}" package)
  string(JSON version GET "${text}" version)
  pack_package(${description} ${source} ${SERVER_OUT}/game/${package}/${version}/AssetBundle)
endforeach()

set(hotfix_md5 "")
if(IS_DIRECTORY ${SAMPLE}/server/hotfix)
  file(MAKE_DIRECTORY ${SERVER_OUT}/hotfix)
  file(GLOB entries RELATIVE ${SAMPLE}/server/hotfix ${SAMPLE}/server/hotfix/*)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${SERVER_OUT}/hotfix/fix1.zip --format=zip ${entries}
                  WORKING_DIRECTORY ${SAMPLE}/server/hotfix RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "zipping the hot fix failed")
  endif()
  file(MD5 ${SERVER_OUT}/hotfix/fix1.zip hotfix_md5)
endif()
if(EXISTS ${SAMPLE}/server/summary.json)
  file(READ ${SAMPLE}/server/summary.json catalogue)
  string(REPLACE "@HOTFIX_MD5@" "${hotfix_md5}" catalogue "${catalogue}")
  file(WRITE ${SERVER_OUT}/summary.json "${catalogue}")
endif()
# The promotion server's answers and the tracking server's report answer, served to POSTs as files.
foreach(folder promote_app v2)
  if(IS_DIRECTORY ${SAMPLE}/server/${folder})
    file(COPY ${SAMPLE}/server/${folder} DESTINATION ${SERVER_OUT})
  endif()
endforeach()
file(WRITE ${DATA_OUT}/.built "")
