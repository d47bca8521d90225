# Sources of the image builder: its own files and the shared pure modules of
# the VM that it replays (the VM links the same files).
set(QOR_IMAGEBUILDER_SOURCES
  ${QOR_SOURCE_DIR}/tools/main.cpp
  ${QOR_SOURCE_DIR}/tools/analyse.cpp
  ${QOR_SOURCE_DIR}/tools/emit.cpp
  ${QOR_SOURCE_DIR}/classes/classfile.cpp
  ${QOR_SOURCE_DIR}/runtime/opcodes.cpp
  ${QOR_SOURCE_DIR}/classes/layout.cpp
  ${QOR_SOURCE_DIR}/classes/mtable.cpp
  ${QOR_SOURCE_DIR}/classes/rewrite.cpp
  ${QOR_SOURCE_DIR}/classes/quickrule.cpp
  ${QOR_SOURCE_DIR}/runtime/typeidhash.cpp)
