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
file(READ ${PDFJS} pdfjs)
file(READ ${PDFJS_WORKER} pdfjs_worker)
# pdf.js is carried as the text of a script element that is not run: what
# would end the element or change how the page's parser reads it must not
# be in it.
foreach(script pdfjs pdfjs_worker)
    foreach(mark "<!--" "<script" "<SCRIPT" "</script" "</SCRIPT")
        string(FIND "${${script}}" "${mark}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "${script} holds '${mark}', which a script element of the page cannot carry")
        endif()
    endforeach()
endforeach()
foreach(script module app documents workbook pdfjs pdfjs_worker)
    string(REPLACE "</script" "<\\/script" ${script} "${${script}}")
endforeach()
string(REPLACE "/*STYLE*/" "${style}" page "${page}")
string(REPLACE "/*MODULE*/" "${module}" page "${page}")
string(REPLACE "/*APP*/" "${app}" page "${page}")
string(REPLACE "/*DOCUMENTS*/" "${documents}" page "${page}")
string(REPLACE "/*WORKBOOK*/" "${workbook}" page "${page}")
string(REPLACE "/*PDFJS*/" "${pdfjs}" page "${page}")
string(REPLACE "/*PDFJS_WORKER*/" "${pdfjs_worker}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
