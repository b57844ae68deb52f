# The kit is swapped one way. Libraries that use it (the board, the match, the front
# end) link zimbrel_kit_headers and compile against the kit's headers only; each
# program then links exactly one kit, chosen here:
#   zimbrel_use_kit(<program> real)       the window, pictures, input and sound
#   zimbrel_use_kit(<program> recording)  draws nothing, records every call (tests)
#   zimbrel_use_kit(<program> headless)   samples and keys without devices
# The kit's core (paths, clocks, message boxes, the log, player files) and its
# collision test need no device and are linked as they are.
function(zimbrel_use_kit target kind)
    set_property(TARGET ${target} PROPERTY ZIMBREL_KIT zimbrel_kit_${kind})
endfunction()
