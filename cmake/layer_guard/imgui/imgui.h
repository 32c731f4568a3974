// Only src/platform includes the imgui headers; elsewhere include a platform/ header.
#error "imgui headers are the platform layer's own: include a platform/ header instead"
