// The instance, the device chosen by the renderer's needs and the start-up
// report over them; the swapchain and its 4-sample attachments.
#include "core/report.h"
#include "desktop/renderer/vulkan/context.h"
#include "desktop/renderer/vulkan/probe_hooks.h"

#include <algorithm>
#include <cstdio>
#include <functional>

// Start-up fills one shared VulkanState in a fixed order: instance, surface, physical device,
// logical device with its queue, surface format, and then the swapchain, which needs all of these.
// Each physical device that can draw to the window is tested against a table of needs; the first
// that passes is kept, its report printed and its optional abilities stored as flags. Vulkan
// results mostly pass through vk_ok, which keeps the first failure's line until take_failure hands
// it to the caller as `why`. A maker that fails leaves what it has already made in the state, and
// the destroy functions skip handles that are null. The window must be given before make_device,
// and the swapchain must be destroyed before the device.
VulkanState &vulkan_state()
{
    // A local static is constructed at the first call, so initialisers of globals in other files
    // can call this whatever order the files are initialised in.
    static VulkanState state;
    return state;
}

const char *const kVulkanDeviceLost = "The Vulkan device was lost: every object is made again";

namespace
{

// A reference to the shared state, not a copy: what is written through it here is what
// vulkan_state() returns elsewhere.
VulkanState &vk = vulkan_state();

VKAPI_ATTR VkBool32 VKAPI_CALL validation_message(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                  VkDebugUtilsMessageTypeFlagsEXT,
                                                  const VkDebugUtilsMessengerCallbackDataEXT *data, void *)
{
    // Vulkan allows pMessage to be null, so a fixed text takes its place.
    probe_validation_message(data->pMessage ? data->pMessage : "(no message)");
    // VK_FALSE lets the Vulkan call that caused the message go on; VK_TRUE would make the layer
    // abort it.
    return VK_FALSE;
}

// Unpacks Vulkan's packed version number: 4206822 is (1 << 22) + (3 << 12) + 230 and gives
// "1.3.230".
std::string version_text(uint32_t v)
{
    return std::to_string(VK_API_VERSION_MAJOR(v)) + "." + std::to_string(VK_API_VERSION_MINOR(v)) + "." +
           std::to_string(VK_API_VERSION_PATCH(v));
}

// One row of the report: a need of the renderer, whether it is required of
// every device or adds one way, and whether the device meets it.
struct Need {
    // Also the key probe_withholds is asked with, and the text that make_device puts after "lacks
    // a need: ".
    const char *name; // as the report's row names it
    bool required;
    // A plain function pointer, so a row's lambda can capture nothing; what it needs to know comes
    // through the device and the queue family, which some rows leave unused.
    bool (*met)(VkPhysicalDevice gpu, uint32_t family);
};

// False means either that the extension is absent or that the query failed. The second case leaves
// a line in vk.failure, which make_device looks for once its loop over the devices is done.
bool has_extension(VkPhysicalDevice gpu, const char *name)
{
    // Vulkan's usual two calls: the first, with a null array, gives the count, and the second
    // fills an array of that size.
    uint32_t count = 0;
    if (!vk_ok(vkEnumerateDeviceExtensionProperties(gpu, nullptr, &count, nullptr),
               "vkEnumerateDeviceExtensionProperties"))
        return false;
    std::vector<VkExtensionProperties> extensions(count);
    if (!vk_ok(vkEnumerateDeviceExtensionProperties(gpu, nullptr, &count, extensions.data()),
               "vkEnumerateDeviceExtensionProperties"))
        return false;
    // extensionName is a char array, so a string_view is made of it to compare the characters and
    // not the addresses.
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const VkExtensionProperties &e) { return std::string_view(e.extensionName) == name; });
}

VkFormatProperties field_format(VkPhysicalDevice gpu)
{
    VkFormatProperties p{};
    vkGetPhysicalDeviceFormatProperties(gpu, kFieldFormat, &p);
    return p;
}

VkPhysicalDeviceFeatures features_of(VkPhysicalDevice gpu)
{
    VkPhysicalDeviceFeatures f{};
    vkGetPhysicalDeviceFeatures(gpu, &f);
    return f;
}

// `family` must be an index that this device's own list of families gave, as drawing_family's is;
// it is not checked against the count.
VkQueueFamilyProperties family_of(VkPhysicalDevice gpu, uint32_t family)
{
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, families.data());
    return families[family];
}

bool transform_feedback_met(VkPhysicalDevice gpu)
{
    // The feature struct belongs to the extension, so it may be chained into the query below only
    // on a device that has the extension.
    if (!has_extension(gpu, VK_EXT_TRANSFORM_FEEDBACK_EXTENSION_NAME))
        return false;
    VkPhysicalDeviceTransformFeedbackFeaturesEXT xfb{};
    xfb.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_TRANSFORM_FEEDBACK_FEATURES_EXT;
    VkPhysicalDeviceFeatures2 features{};
    features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    features.pNext = &xfb;
    vkGetPhysicalDeviceFeatures2(gpu, &features);
    // Having the extension is not enough: the device must also report the feature itself before it
    // may be switched on.
    return xfb.transformFeedback == VK_TRUE;
}

constexpr VkFormatFeatureFlags kTargetFeatures =
    VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | VK_FORMAT_FEATURE_TRANSFER_SRC_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;

// The rows from kTimestamps on add a way or a figure each; the rest every device must meet.
enum NeedRow : std::size_t { kTimestamps = 5, kFetchSampled, kTransformFeedback, kComputeQueue, kNeedRows };
// The order is tied to NeedRow: the five required rows take indices 0 to 4, so timestamps is row 5
// and the compute queue row 8. A required row added in front of timestamps means raising
// kTimestamps with it, or make_device reads its flags from the wrong rows.
const std::array<Need, kNeedRows> kNeeds = {{
    {"RGBA32F target, transfer source", true,
     [](VkPhysicalDevice g, uint32_t) {
         // All three bits are needed at once, so the masked value is compared with the whole mask;
         // a test against zero would pass a format that has just one of them.
         return (field_format(g).optimalTilingFeatures & kTargetFeatures) == kTargetFeatures;
     }},
    {"RGBA32F vertex buffer", true,
     [](VkPhysicalDevice g, uint32_t) {
         return (field_format(g).bufferFeatures & VK_FORMAT_FEATURE_VERTEX_BUFFER_BIT) != 0;
     }},
    {"4 samples", true,
     [](VkPhysicalDevice g, uint32_t) {
         VkPhysicalDeviceProperties p{};
         vkGetPhysicalDeviceProperties(g, &p);
         // Colour and depth attachments are drawn together with one sample count, so both limits
         // must hold the 4-sample bit. With colour 0b0111 and depth 0b0011 the result is 0 and the
         // need is not met.
         return (p.limits.framebufferColorSampleCounts & p.limits.framebufferDepthSampleCounts & kWindowSamples) != 0;
     }},
    {"lines for the wireframe", true,
     [](VkPhysicalDevice g, uint32_t) { return features_of(g).fillModeNonSolid == VK_TRUE; }},
    {"host-visible memory", true,
     [](VkPhysicalDevice g, uint32_t) {
         VkPhysicalDeviceMemoryProperties m{};
         vkGetPhysicalDeviceMemoryProperties(g, &m);
         // The test is for host-coherent memory, which Vulkan gives only to types that are
         // host-visible too; writes to it through a mapping need no explicit flush.
         for (uint32_t i = 0; i < m.memoryTypeCount; ++i)
             if (m.memoryTypes[i].propertyFlags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT)
                 return true;
         return false;
     }},
    {"timestamps", false, [](VkPhysicalDevice g, uint32_t f) { return family_of(g, f).timestampValidBits > 0; }},
    {"vertex-fetch: RGBA32F sampled", false,
     [](VkPhysicalDevice g, uint32_t) {
         return (field_format(g).optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) != 0;
     }},
    {"feedback: transform feedback", false, [](VkPhysicalDevice g, uint32_t) { return transform_feedback_met(g); }},
    {"compute: compute queue", false,
     [](VkPhysicalDevice g, uint32_t f) { return (family_of(g, f).queueFlags & VK_QUEUE_COMPUTE_BIT) != 0; }},
}};

// The queue family that draws, computes and presents to the surface, or none.
bool drawing_family(VkPhysicalDevice gpu, uint32_t &family)
{
    // The test asks for graphics and presenting in one family, so a single queue serves both.
    // Whether that family also computes is left to the compute row of kNeeds, which is reported
    // but not required.
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, families.data());
    for (uint32_t i = 0; i < count; ++i) {
        VkBool32 present = VK_FALSE;
        // A failed query ends the search with false, just as finding no family does; the line kept
        // by vk_ok is what tells the two apart in make_device.
        if (!vk_ok(vkGetPhysicalDeviceSurfaceSupportKHR(gpu, i, vk.surface, &present),
                   "vkGetPhysicalDeviceSurfaceSupportKHR"))
            return false;
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) && present) {
            // The first family that fits wins, and `family` is written in this case alone.
            family = i;
            return true;
        }
    }
    return false;
}

// "llvmpipe (LLVM 15.0.6, 256 bits) Vulkan 1.3.230, driver Mesa 22.3.6", then the rows.
std::string report(VkPhysicalDevice gpu, uint32_t family, std::array<bool, kNeeds.size()> &met)
{
    // Filled in only for a device of Vulkan 1.2 or later, where this struct is part of the core;
    // an older device keeps the text made from its driverVersion number.
    VkPhysicalDeviceDriverProperties driver{};
    driver.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES;
    VkPhysicalDeviceProperties2 properties{};
    properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
    VkPhysicalDeviceProperties plain{};
    vkGetPhysicalDeviceProperties(gpu, &plain);
    std::string driver_text = version_text(plain.driverVersion);
    if (plain.apiVersion >= VK_API_VERSION_1_2) {
        // The link must be in place before the query, which fills every struct it finds on the
        // pNext chain.
        properties.pNext = &driver;
        vkGetPhysicalDeviceProperties2(gpu, &properties);
        driver_text = std::string(driver.driverName) + " " + driver.driverInfo;
    }
    std::string out = std::string(plain.deviceName) + " Vulkan " + version_text(plain.apiVersion) + ", driver " +
                      driver_text + "\n" + kReportSeparator + "\n";
    for (std::size_t i = 0; i < kNeeds.size(); ++i) {
        // A need the probe withholds counts as unmet without asking the device. A withheld
        // required row therefore makes make_device reject the device, and a withheld optional row
        // clears its flag.
        met[i] = !probe_withholds(kNeeds[i].name) && kNeeds[i].met(gpu, family);
        out += row_line(kNeeds[i].name, met[i] ? 1 : 0) + "\n";
    }
    return out + kReportSeparator + "\n";
}

// Puts the instance in vk.instance and, when the probe validates, a messenger in vk.messenger. A
// failure after the instance was made leaves it there for destroy_device.
bool make_instance(std::string &why)
{
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "Ondalix";
    app.apiVersion = VK_API_VERSION_1_3;
    // The window's list is copied because the debug extension may be added to it, and vk.window
    // must stay as it was given for the next start.
    std::vector<const char *> extensions = vk.window.instance_extensions;
    std::vector<const char *> layers;
    const std::array<VkValidationFeatureEnableEXT, 2> checks = {
        VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT, VK_VALIDATION_FEATURE_ENABLE_BEST_PRACTICES_EXT};
    VkValidationFeaturesEXT features{};
    features.sType = VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT;
    features.enabledValidationFeatureCount = static_cast<uint32_t>(checks.size());
    features.pEnabledValidationFeatures = checks.data();
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &app;
    if (probe_validates()) {
        layers.push_back("VK_LAYER_KHRONOS_validation");
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        // Adds synchronization and best-practice checks to the layer's usual ones. The struct and
        // its array are locals of the whole function, since vkCreateInstance follows these
        // pointers later.
        info.pNext = &features;
    }
    // The counts and pointers are taken after the last push_back, which may move a vector's
    // storage.
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    info.enabledLayerCount = static_cast<uint32_t>(layers.size());
    info.ppEnabledLayerNames = layers.data();
    const VkResult result = vkCreateInstance(&info, nullptr, &vk.instance);
    // This result and the missing layer are answered before vk_ok sees them, so each gets a plain
    // sentence and nothing is left in vk.failure.
    if (result == VK_ERROR_INCOMPATIBLE_DRIVER) {
        why = "No Vulkan driver was found";
        return false;
    }
    if (result == VK_ERROR_LAYER_NOT_PRESENT) {
        why = "The Vulkan validation layer is not installed";
        return false;
    }
    if (!vk_ok(result, "vkCreateInstance")) {
        why = take_failure();
        return false;
    }
    if (probe_validates()) {
        VkDebugUtilsMessengerCreateInfoEXT m{};
        m.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
        m.messageSeverity =
            VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
        m.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                        VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
        m.pfnUserCallback = validation_message;
        // The messenger's functions belong to an extension and are looked up through the instance.
        // If the lookup gives null, start-up goes on without a messenger and vk.messenger stays
        // null.
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(vk.instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create && !vk_ok(create(vk.instance, &m, nullptr, &vk.messenger), "vkCreateDebugUtilsMessengerEXT")) {
            why = take_failure();
            return false;
        }
    }
    return true;
}

} // namespace

void vulkan_use_window(VulkanWindow window)
{
    // Replaces any window given earlier but makes nothing: the surface comes with the next
    // make_device.
    vk.window = std::move(window);
    vk.have_window = true;
}

const char *result_name(VkResult result)
{
    switch (result) {
// The macro turns each constant into its own name as text, so a case's label and its string cannot
// differ. The strings are literals, so the returned pointer stays valid.
#define ONDALIX_RESULT(name)                                                                                           \
    case name: return #name;
        ONDALIX_RESULT(VK_SUCCESS)
        ONDALIX_RESULT(VK_NOT_READY)
        ONDALIX_RESULT(VK_TIMEOUT)
        ONDALIX_RESULT(VK_EVENT_SET)
        ONDALIX_RESULT(VK_EVENT_RESET)
        ONDALIX_RESULT(VK_INCOMPLETE)
        ONDALIX_RESULT(VK_ERROR_OUT_OF_HOST_MEMORY)
        ONDALIX_RESULT(VK_ERROR_OUT_OF_DEVICE_MEMORY)
        ONDALIX_RESULT(VK_ERROR_INITIALIZATION_FAILED)
        ONDALIX_RESULT(VK_ERROR_DEVICE_LOST)
        ONDALIX_RESULT(VK_ERROR_MEMORY_MAP_FAILED)
        ONDALIX_RESULT(VK_ERROR_LAYER_NOT_PRESENT)
        ONDALIX_RESULT(VK_ERROR_EXTENSION_NOT_PRESENT)
        ONDALIX_RESULT(VK_ERROR_FEATURE_NOT_PRESENT)
        ONDALIX_RESULT(VK_ERROR_INCOMPATIBLE_DRIVER)
        ONDALIX_RESULT(VK_ERROR_TOO_MANY_OBJECTS)
        ONDALIX_RESULT(VK_ERROR_FORMAT_NOT_SUPPORTED)
        ONDALIX_RESULT(VK_ERROR_FRAGMENTED_POOL)
        ONDALIX_RESULT(VK_ERROR_UNKNOWN)
        ONDALIX_RESULT(VK_ERROR_OUT_OF_POOL_MEMORY)
        ONDALIX_RESULT(VK_ERROR_INVALID_EXTERNAL_HANDLE)
        ONDALIX_RESULT(VK_ERROR_FRAGMENTATION)
        ONDALIX_RESULT(VK_ERROR_INVALID_OPAQUE_CAPTURE_ADDRESS)
        ONDALIX_RESULT(VK_PIPELINE_COMPILE_REQUIRED)
        ONDALIX_RESULT(VK_ERROR_SURFACE_LOST_KHR)
        ONDALIX_RESULT(VK_ERROR_NATIVE_WINDOW_IN_USE_KHR)
        ONDALIX_RESULT(VK_SUBOPTIMAL_KHR)
        ONDALIX_RESULT(VK_ERROR_OUT_OF_DATE_KHR)
        ONDALIX_RESULT(VK_ERROR_INCOMPATIBLE_DISPLAY_KHR)
        ONDALIX_RESULT(VK_ERROR_VALIDATION_FAILED_EXT)
        ONDALIX_RESULT(VK_ERROR_INVALID_SHADER_NV)
#undef ONDALIX_RESULT
    default: return "an unknown VkResult";
    }
}

// Whatever is not VK_SUCCESS counts as a failure here, including VK_INCOMPLETE, VK_TIMEOUT and
// VK_SUBOPTIMAL_KHR, which Vulkan itself does not class as errors. A caller that can live with one
// of those must look at the result before passing it in.
bool vk_ok(VkResult result, const char *command)
{
    if (result == VK_SUCCESS)
        return true;
    // Set before the line is considered, so a lost device is noticed even when an earlier
    // failure's line is still waiting.
    if (result == VK_ERROR_DEVICE_LOST)
        vk.lost = true;
    // A second failure is often a result of the first, so the earliest line is kept and later ones
    // are dropped.
    if (vk.failure.empty())
        vk.failure = std::string(command) + " failed: " + result_name(result);
    return false;
}

bool failed() { return !vk.failure.empty(); }

std::string take_failure()
{
    std::string out;
    // The swap leaves vk.failure empty, so failed() is false again and the makers work once more.
    // With no failure waiting, the result is an empty string.
    out.swap(vk.failure);
    return out;
}

// On false, `why` holds the line to show, and whatever was made so far stays in the state until
// destroy_device.
bool make_device(std::string &why)
{
    if (!vk.have_window) {
        why = "The Vulkan renderer was given no window";
        return false;
    }
    if (!make_instance(why))
        return false;
    // The surface comes before the search, because drawing_family asks each device whether it can
    // present to it. Its result does not go through vk_ok, so the line can blame the window.
    const VkResult surface = vk.window.create_surface(vk.instance, &vk.surface);
    if (surface != VK_SUCCESS) {
        why = std::string("The window gives the Vulkan renderer no surface: ") + result_name(surface);
        return false;
    }
    uint32_t count = 0;
    std::vector<VkPhysicalDevice> gpus;
    if (vk_ok(vkEnumeratePhysicalDevices(vk.instance, &count, nullptr), "vkEnumeratePhysicalDevices")) {
        gpus.resize(count);
        if (!vk_ok(vkEnumeratePhysicalDevices(vk.instance, &count, gpus.data()), "vkEnumeratePhysicalDevices"))
            gpus.clear();
    }
    if (failed()) {
        why = take_failure();
        return false;
    }
    if (gpus.empty()) {
        why = "No Vulkan device was found";
        return false;
    }
    // The first device that draws to the window and meets every required need;
    // a device of any type, the processor's among them.
    std::string first_report, first_missing;
    for (VkPhysicalDevice gpu : gpus) {
        uint32_t family = 0;
        // A device that cannot draw to the window gets no report; if that holds for all of them,
        // first_report stays empty and a line of its own is given further down.
        if (!drawing_family(gpu, family))
            continue;
        std::array<bool, kNeeds.size()> met{};
        const std::string text = report(gpu, family, met);
        std::string missing;
        // Only the first unmet required row is named; the report's rows show the others.
        for (std::size_t i = 0; i < kNeeds.size(); ++i)
            if (kNeeds[i].required && !met[i] && missing.empty())
                missing = kNeeds[i].name;
        VkPhysicalDeviceProperties p{};
        vkGetPhysicalDeviceProperties(gpu, &p);
        // Dynamic rendering and synchronization2 as the core of 1.3 gives them.
        if (missing.empty() && p.apiVersion < VK_API_VERSION_1_3)
            missing = "Vulkan 1.3 (it has " + version_text(p.apiVersion) + ")";
        // The first rejected device is remembered and the search goes on. Its report is printed
        // only if no later device passes, so standard output gets one report at most.
        if (!missing.empty()) {
            if (first_report.empty()) {
                first_report = text;
                first_missing = std::string("The Vulkan device ") + p.deviceName + " lacks a need: " + missing;
            }
            continue;
        }
        std::fputs(text.c_str(), stdout);
        vk.gpu = gpu;
        vk.family = family;
        // The optional rows become flags, so that the rest of the renderer can ask what this
        // device does without querying it again.
        vk.timestamps = met[kTimestamps];
        vk.timestamp_bits = static_cast<int>(family_of(gpu, family).timestampValidBits);
        vk.fetch_sampled = met[kFetchSampled];
        vk.transform_feedback = met[kTransformFeedback];
        vk.compute_queue = met[kComputeQueue];
        break;
    }
    // A failed query while the devices were examined stops the start here, even if a device was
    // chosen. Reading the table would otherwise take a failed extension query for an absent
    // extension.
    if (failed()) {
        why = take_failure();
        return false;
    }
    // A null gpu stands for "none chosen", which is why destroy_device sets it back to null for
    // the next start.
    if (vk.gpu == VK_NULL_HANDLE) {
        if (first_report.empty()) {
            why = "No Vulkan device can draw to this window";
        } else {
            std::fputs(first_report.c_str(), stdout);
            why = first_missing;
        }
        return false;
    }
    vkGetPhysicalDeviceProperties(vk.gpu, &vk.properties);
    vkGetPhysicalDeviceMemoryProperties(vk.gpu, &vk.memory);

    // Vulkan requires one priority for each queue asked for; with a single queue its value has
    // nothing to be weighed against.
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{};
    queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queue.queueFamilyIndex = vk.family;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    std::vector<const char *> extensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    VkPhysicalDeviceTransformFeedbackFeaturesEXT xfb{};
    xfb.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_TRANSFORM_FEEDBACK_FEATURES_EXT;
    xfb.transformFeedback = VK_TRUE;
    VkPhysicalDeviceVulkan13Features v13{};
    v13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
    // Vulkan 1.3 obliges a device to have these three features, and the loop above accepted none
    // below 1.3, so they are switched on without asking.
    v13.synchronization2 = VK_TRUE;
    v13.dynamicRendering = VK_TRUE;
    // The compute shader's workgroup size as SPIR-V 1.6 gives it (LocalSizeId).
    v13.maintenance4 = VK_TRUE;
    VkPhysicalDeviceFeatures2 features{};
    features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    // The chain runs from features to v13 and, with transform feedback, on to xfb. The core
    // features travel inside the first struct, so info.pEnabledFeatures must stay null.
    features.pNext = &v13;
    // The wireframe row is a required one, so the chosen device is known to have this; asking for
    // a feature the device lacks would make vkCreateDevice fail.
    features.features.fillModeNonSolid = VK_TRUE;
    // The extension's name and its struct go in together: a struct of an extension that is not
    // enabled may not be on the chain.
    if (vk.transform_feedback) {
        extensions.push_back(VK_EXT_TRANSFORM_FEEDBACK_EXTENSION_NAME);
        v13.pNext = &xfb;
    }
    VkDeviceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.pNext = &features;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    if (!vk_ok(vkCreateDevice(vk.gpu, &info, nullptr, &vk.device), "vkCreateDevice")) {
        why = std::string("The Vulkan device ") + vk.properties.deviceName + " cannot be opened: " + take_failure();
        return false;
    }
    // The one queue of the family, index 0. It belongs to the device and is not destroyed by
    // itself.
    vkGetDeviceQueue(vk.device, vk.family, 0, &vk.queue);
    if (vk.transform_feedback) {
        vk.bind_feedback_buffers = reinterpret_cast<PFN_vkCmdBindTransformFeedbackBuffersEXT>(
            vkGetDeviceProcAddr(vk.device, "vkCmdBindTransformFeedbackBuffersEXT"));
        vk.begin_feedback = reinterpret_cast<PFN_vkCmdBeginTransformFeedbackEXT>(
            vkGetDeviceProcAddr(vk.device, "vkCmdBeginTransformFeedbackEXT"));
        vk.end_feedback = reinterpret_cast<PFN_vkCmdEndTransformFeedbackEXT>(
            vkGetDeviceProcAddr(vk.device, "vkCmdEndTransformFeedbackEXT"));
        // If one of the three commands is missing the flag is cleared, so a set flag means that
        // all three pointers can be called.
        vk.transform_feedback = vk.bind_feedback_buffers && vk.begin_feedback && vk.end_feedback;
    }

    uint32_t formats = 0;
    std::vector<VkSurfaceFormatKHR> list;
    if (vk_ok(vkGetPhysicalDeviceSurfaceFormatsKHR(vk.gpu, vk.surface, &formats, nullptr),
              "vkGetPhysicalDeviceSurfaceFormatsKHR")) {
        list.resize(formats);
        if (!vk_ok(vkGetPhysicalDeviceSurfaceFormatsKHR(vk.gpu, vk.surface, &formats, list.data()),
                   "vkGetPhysicalDeviceSurfaceFormatsKHR"))
            list.clear();
    }
    if (failed()) {
        why = take_failure();
        return false;
    }
    if (list.empty()) {
        why = "The window's surface offers no format";
        return false;
    }
    // The GL window's colours are stored as they are computed, not as sRGB.
    vk.surface_format = list[0];
    for (const VkSurfaceFormatKHR &f : list)
        if (f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM) {
            // The first of the two 8-bit UNORM formats in the surface's own order is taken, with
            // its colour space; if neither is offered, the first entry stands. A list of
            // B8G8R8A8_SRGB then B8G8R8A8_UNORM gives the second.
            vk.surface_format = f;
            break;
        }
    return true;
}

VkExtent2D window_extent()
{
    int w = 0, h = 0;
    // With no size function set, the extent stays 0 x 0, as for a minimised window.
    if (vk.window.framebuffer_size)
        vk.window.framebuffer_size(w, h);
    // A negative size would wrap round in the cast, -1 becoming 4294967295, so it is raised to 0
    // first.
    return {static_cast<uint32_t>(std::max(w, 0)), static_cast<uint32_t>(std::max(h, 0))};
}

// Expects vk.swapchain to be empty, since the handle is overwritten and the views and semaphores
// are appended: destroy_swapchain comes before a second call. On false, what was made is left for
// it to free.
bool make_swapchain(std::string &why)
{
    VkSurfaceCapabilitiesKHR caps{};
    if (!vk_ok(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vk.gpu, vk.surface, &caps),
               "vkGetPhysicalDeviceSurfaceCapabilitiesKHR")) {
        why = take_failure();
        return false;
    }
    VkExtent2D extent = caps.currentExtent;
    // This width means that the surface takes its size from the swapchain, so the framebuffer's
    // size is used, held within the surface's limits. Otherwise the surface's current size must be
    // matched.
    if (extent.width == UINT32_MAX) {
        extent = window_extent();
        extent.width = std::clamp(extent.width, caps.minImageExtent.width, caps.maxImageExtent.width);
        extent.height = std::clamp(extent.height, caps.minImageExtent.height, caps.maxImageExtent.height);
    }
    // A minimised window has no swapchain until it comes back.
    if (extent.width == 0 || extent.height == 0)
        return true;
    Swapchain &s = vk.swapchain;
    // Three images, or more if the surface demands it; a maximum of 0 means no limit. A minimum of
    // 2 with no limit gives 3, a minimum of 4 gives 4, and a maximum of 2 brings the 3 down to 2.
    uint32_t images = std::max(caps.minImageCount, 3u);
    if (caps.maxImageCount > 0)
        images = std::min(images, caps.maxImageCount);
    VkCompositeAlphaFlagBitsKHR alpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    if (!(caps.supportedCompositeAlpha & alpha))
        alpha = static_cast<VkCompositeAlphaFlagBitsKHR>(caps.supportedCompositeAlpha & -caps.supportedCompositeAlpha);
    VkSwapchainCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = vk.surface;
    info.minImageCount = images;
    info.imageFormat = vk.surface_format.format;
    info.imageColorSpace = vk.surface_format.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    // Transfer source for pictures of the window taken from the renderer.
    info.imageUsage =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    info.compositeAlpha = alpha;
    // FIFO is the one mode Vulkan requires of every surface, so no list of modes is asked for.
    // Images are shown in order, one a vertical blank.
    info.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    info.clipped = VK_TRUE;
    // No old swapchain is handed over, so the earlier one for this surface must be gone already.
    info.oldSwapchain = VK_NULL_HANDLE;
    if (!vk_ok(vkCreateSwapchainKHR(vk.device, &info, nullptr, &s.swapchain), "vkCreateSwapchainKHR")) {
        why = take_failure();
        return false;
    }
    s.extent = extent;
    // The driver may make more images than minImageCount, so the real count is asked for and the
    // vectors follow it.
    uint32_t count = 0;
    if (vk_ok(vkGetSwapchainImagesKHR(vk.device, s.swapchain, &count, nullptr), "vkGetSwapchainImagesKHR")) {
        s.images.resize(count);
        if (!vk_ok(vkGetSwapchainImagesKHR(vk.device, s.swapchain, &count, s.images.data()), "vkGetSwapchainImagesKHR"))
            s.images.clear();
    }
    // Kept from pass to pass for the passes drawn alone: not transient.
    s.colour =
        make_image(VK_IMAGE_TYPE_2D, extent.width, extent.height, vk.surface_format.format,
                   VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, VK_IMAGE_ASPECT_COLOR_BIT, kWindowSamples, Arena::swapchain);
    s.depth = make_image(VK_IMAGE_TYPE_2D, extent.width, extent.height, kDepthFormat,
                         VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, VK_IMAGE_ASPECT_DEPTH_BIT, kWindowSamples,
                         Arena::swapchain);
    for (VkImage image : s.images) {
        // Covers a failed attachment above as well as a failure in the loop: make_image reports
        // through vk.failure and not through a result of its own.
        if (failed())
            break;
        VkImageViewCreateInfo view{};
        view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        view.image = image;
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = vk.surface_format.format;
        view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkImageView v = VK_NULL_HANDLE;
        if (!vk_ok(vkCreateImageView(vk.device, &view, nullptr, &v), "vkCreateImageView"))
            break;
        // Views and semaphores are added in the images' order, so one image index serves all three
        // vectors once the loop has finished.
        s.views.push_back(v);
        VkSemaphoreCreateInfo sem{};
        sem.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
        VkSemaphore rendered = VK_NULL_HANDLE;
        if (!vk_ok(vkCreateSemaphore(vk.device, &sem, nullptr, &rendered), "vkCreateSemaphore"))
            break;
        s.rendered.push_back(rendered);
    }
    if (failed()) {
        why = take_failure();
        return false;
    }
    s.stale = false;
    return true;
}

// The device must be done with the swapchain's objects when this is called, as nothing here waits
// for it. A swapchain that was only partly made is freed too, since the vectors hold just what
// exists.
void destroy_swapchain()
{
    Swapchain &s = vk.swapchain;
    if (vk.device == VK_NULL_HANDLE)
        return;
    for (VkImageView v : s.views)
        vkDestroyImageView(vk.device, v, nullptr);
    for (VkSemaphore sem : s.rendered)
        vkDestroySemaphore(vk.device, sem, nullptr);
    destroy_image(s.colour);
    destroy_image(s.depth);
    // After both attachments, because their memory may lie in this arena's blocks, which are freed
    // all at once.
    release_arena(Arena::swapchain);
    // The views go before the swapchain, which owns the images they look at; the images themselves
    // are not destroyed one by one.
    if (s.swapchain != VK_NULL_HANDLE)
        vkDestroySwapchainKHR(vk.device, s.swapchain, nullptr);
    // Empties the vectors and clears the handle and the stale flag, so a second call finds nothing
    // to free and make_swapchain can start afresh.
    s = Swapchain{};
}

// The device goes first, then the surface and the messenger, and the instance last, since it made
// them all. Objects made from the device must be gone before this call.
void destroy_device()
{
    if (vk.device != VK_NULL_HANDLE)
        vkDestroyDevice(vk.device, nullptr);
    if (vk.surface != VK_NULL_HANDLE)
        vkDestroySurfaceKHR(vk.instance, vk.surface, nullptr);
    if (vk.messenger != VK_NULL_HANDLE) {
        // Looked up through the instance as its maker was, and so done while the instance still
        // exists.
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(vk.instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(vk.instance, vk.messenger, nullptr);
    }
    if (vk.instance != VK_NULL_HANDLE)
        vkDestroyInstance(vk.instance, nullptr);
    // With the handles null again, a second call does nothing and make_device can build everything
    // anew with the window still stored.
    vk.device = VK_NULL_HANDLE;
    vk.surface = VK_NULL_HANDLE;
    vk.messenger = VK_NULL_HANDLE;
    vk.instance = VK_NULL_HANDLE;
    vk.gpu = VK_NULL_HANDLE;
}
