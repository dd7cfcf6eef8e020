# Makes the simulator's test PKI with the openssl command line:
#   cacert.pem / ca.key                 test CA the client trusts
#   server.pem / server.key             server certificate signed by that CA
#   publicclient.pem / publicclient.key client certificate signed by that CA
#   othercacert.pem / otherca.key       an unrelated CA
#   otherserver.pem / otherserver.key   server certificate signed by the unrelated CA
# Existing files are kept, so a reconfigure does not change the keys.
function(marlosim_run dir)
  execute_process(COMMAND ${MARLOSIM_OPENSSL} ${ARGN}
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "marlo-sim certificates: openssl ${ARGN} failed:\n${out}${err}")
  endif()
endfunction()

function(marlosim_make_ca dir name cn)
  if(EXISTS ${dir}/${name}cacert.pem)
    return()
  endif()
  marlosim_run(${dir} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
    -keyout ${name}ca.key -out ${name}cacert.pem -days 3650 -subj "/CN=${cn}"
    -addext "basicConstraints=critical,CA:TRUE"
    -addext "keyUsage=critical,keyCertSign,cRLSign")
endfunction()

# Signs a leaf certificate <leaf>.pem with key <leaf>.key by CA <ca>.
function(marlosim_make_leaf dir leaf ca cn usage)
  if(EXISTS ${dir}/${leaf}.pem)
    return()
  endif()
  set(san "DNS:localhost")
  foreach(i RANGE 1 63)
    string(APPEND san ",IP:127.0.0.${i}")
  endforeach()
  file(WRITE ${dir}/${leaf}.ext
    "basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=${usage}\nsubjectAltName=${san}\n")
  marlosim_run(${dir} req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
    -keyout ${leaf}.key -out ${leaf}.csr -subj "/CN=${cn}")
  marlosim_run(${dir} x509 -req -in ${leaf}.csr -CA ${ca}cacert.pem -CAkey ${ca}ca.key
    -CAcreateserial -out ${leaf}.pem -days 3650 -extfile ${leaf}.ext)
  file(REMOVE ${dir}/${leaf}.csr ${dir}/${leaf}.ext)
endfunction()

function(marlosim_generate_certs dir)
  find_program(MARLOSIM_OPENSSL openssl REQUIRED)
  file(MAKE_DIRECTORY ${dir})
  marlosim_make_ca(${dir} "" "Marlo Sim Test CA")
  marlosim_make_ca(${dir} "other" "Marlo Sim Unrelated CA")
  marlosim_make_leaf(${dir} server "" "localhost" serverAuth)
  marlosim_make_leaf(${dir} publicclient "" "Marlo Sim Test Client" clientAuth)
  marlosim_make_leaf(${dir} otherserver "other" "localhost" serverAuth)
endfunction()
