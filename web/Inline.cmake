# cmake -DTEMPLATE=page.html -DSTYLE=... -DAPP=... -DDOCUMENTS=... -DWORKBOOK=... -DMODULE=... -DOUTPUT=... -P Inline.cmake
# Puts the style, the module and the page's scripts into the template's
# places for them. A script's text may not hold "</script", which would end
# its element early; it is written "<\/script", the same to JavaScript.
file(READ ${TEMPLATE} page)
file(READ ${STYLE} style)
file(READ ${MODULE} module)
file(READ ${APP} app)
file(READ ${DOCUMENTS} documents)
file(READ ${WORKBOOK} workbook)
foreach(script module app documents workbook)
    string(REPLACE "</script" "<\\/script" ${script} "${${script}}")
endforeach()
string(REPLACE "/*STYLE*/" "${style}" page "${page}")
string(REPLACE "/*MODULE*/" "${module}" page "${page}")
string(REPLACE "/*APP*/" "${app}" page "${page}")
string(REPLACE "/*DOCUMENTS*/" "${documents}" page "${page}")
string(REPLACE "/*WORKBOOK*/" "${workbook}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
