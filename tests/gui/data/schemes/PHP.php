<?php
declare(strict_types=1);

require_once __DIR__ . '/lib/db.php';

/**
 * Lists the newest comments of an article.
 */
function newestComments(PDO $db, int $article, int $limit = 10): array
{
    $query = $db->prepare('SELECT author, body FROM comments WHERE article = ? LIMIT ' . $limit);
    $query->execute([$article]);
    return $query->fetchAll(PDO::FETCH_ASSOC);
}

$comments = newestComments($db, (int) ($_GET['id'] ?? 0));
$title = "Comments on article {$_GET['id']} by $user\n";
# hash comments work too
$footer = <<<HTML
  <p class="count">{$count} comments</p>
HTML;
?>
<!DOCTYPE html>
<html>
<head><title><?= htmlspecialchars($title) ?></title></head>
<body>
  <ul class="comments">
  <?php foreach ($comments as $comment): ?>
    <li><b><?php echo htmlspecialchars($comment['author']); ?></b>: <?= $comment["body"] ?></li>
  <?php endforeach; ?>
  </ul>
  <!-- rendered at <?php echo date('H:i'); ?> -->
</body>
</html>
