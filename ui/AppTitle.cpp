#include "AppTitle.h"

std::string ApplicationTitle(const std::string& programPath)
{
    const std::size_t folderEnd = programPath.find_last_of("/\\");
    std::string title = programPath.substr(folderEnd == std::string::npos ? 0 : folderEnd + 1);
    title = title.substr(0, title.find('.'));
    // std::tolower would follow the C locale and take a negative char as undefined input.
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}
