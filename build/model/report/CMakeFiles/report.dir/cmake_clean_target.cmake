file(REMOVE_RECURSE
  "libreport.a"
)
