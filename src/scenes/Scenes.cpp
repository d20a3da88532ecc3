// The authored scenes are registered here.
namespace mirello {
void RegisterScenes() {}
}  // namespace mirello
