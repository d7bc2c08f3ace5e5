#include "sdk/BaseBehaviour.h"

namespace ZendriCore
{

void BaseBehaviour::OnDestroy()
{
    // No remote-image service exists in this build, so cancelling is forgetting the keys.
    m_imageRequests.clear();
}

} // namespace ZendriCore
