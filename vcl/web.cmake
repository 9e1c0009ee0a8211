# The browser's backend is to come (vcl/web/): until it is here, the family
# builds the core and the tests' in-memory backend only.
set(VCL_BACKEND "" PARENT_SCOPE)
