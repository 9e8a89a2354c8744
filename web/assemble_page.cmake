# Writes the page: TEMPLATE with the script SCRIPT and the sample names SAMPLES (a list)
# put in place of its two markers.
file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
list(JOIN SAMPLES "\", \"" names)
string(REPLACE "/*SAMPLES*/" "\"${names}\"" script "${script}")
string(REPLACE "<!--SCRIPT-->" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
