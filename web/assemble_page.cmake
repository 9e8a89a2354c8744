# Writes the page into OUTPUT_DIR: web/index.html with the scripts SCRIPTS (a list, in
# order) and the sample names SAMPLES put in place of its markers, and the service worker
# with the page's files FILES (a list), which it keeps for offline use.
function(quoted_list items result)
  list(JOIN items "\", \"" joined)
  set(${result} "\"${joined}\"" PARENT_SCOPE)
endfunction()

set(script "")
foreach(file ${SCRIPTS})
  file(READ ${SOURCE_DIR}/${file} text)
  string(APPEND script "${text}")
endforeach()
quoted_list("${SAMPLES}" names)
string(REPLACE "/*SAMPLES*/" "${names}" script "${script}")
file(READ ${SOURCE_DIR}/web/index.html page)
string(REPLACE "<!--SCRIPT-->" "${script}" page "${page}")
file(WRITE ${OUTPUT_DIR}/index.html "${page}")

# "./" is the address the page is usually opened at.
quoted_list("./;${FILES}" files)
file(READ ${SOURCE_DIR}/web/service-worker.js worker)
string(REPLACE "/*FILES*/" "${files}" worker "${worker}")
file(WRITE ${OUTPUT_DIR}/service-worker.js "${worker}")

# Files an earlier build left that are no longer the page's go, so that the folder holds
# the page and nothing else.
file(GLOB_RECURSE present RELATIVE ${OUTPUT_DIR} ${OUTPUT_DIR}/*)
list(REMOVE_ITEM present ${FILES} service-worker.js)
foreach(file ${present})
  file(REMOVE ${OUTPUT_DIR}/${file})
endforeach()
