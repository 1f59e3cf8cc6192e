# A folder's path as the start of a glob pattern that matches that folder
# alone, whatever its name holds: each of the glob's special characters
# stands in a class of its own. Unescaped, a prefix such as "/opt/p[1]"
# would match nothing, and every folder in it would look empty.
function(gridcheck_glob_literal path out)
  string(REGEX REPLACE "([][*?])" "[\\1]" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
