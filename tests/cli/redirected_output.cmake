# Runs vaultix-cli with its output sent to a pipe, as a script would, and
# checks that what arrives is UTF-8 with plain "\n" line ends on every
# system: a place name decoded from Windows-1252 reaches the pipe as UTF-8.
#   cmake -DPROGRAM=... -DEMULATOR=... -DDATABASE=... -P redirected_output.cmake
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} fields ${DATABASE} Family 15
  OUTPUT_VARIABLE out
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "vaultix-cli fields ended with ${code}:\n${out}")
endif()
string(FIND "${out}" "\r" carriage_return)
if(NOT carriage_return EQUAL -1)
  message(FATAL_ERROR "the output holds a carriage return:\n${out}")
endif()
string(FIND "${out}" "Place\ttext\tSaint-Étienne, Loire\n" place)
if(place EQUAL -1)
  message(FATAL_ERROR "the place name is not there as UTF-8:\n${out}")
endif()
