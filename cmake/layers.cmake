# Each layer of src/ is reached through an include root that holds that layer
# alone ("store/connection.h" from build/layers/store/), given to the layer's
# library as its public include folder. A file then sees only the layers its
# library links, so an include against the direction (the store or a tool
# including binding/, forms/ or app/) fails to compile instead of waiting for
# a review. The roots are links into src/, so the sources keep their folders.
function(quorlan_layer_headers target layer)
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${layer})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
