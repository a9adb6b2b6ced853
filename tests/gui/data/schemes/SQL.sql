-- schema.sql: the tables behind the site's comments.
/* Run once on an empty database;
   later changes go into migrations. */
CREATE TABLE articles (
    id          INTEGER PRIMARY KEY,
    slug        VARCHAR(120) NOT NULL UNIQUE,
    title       NVARCHAR(200) NOT NULL,
    published   TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    rating      DECIMAL(3, 1) DEFAULT 0.0
);

CREATE TABLE comments (
    id          INTEGER PRIMARY KEY,
    article_id  INTEGER NOT NULL REFERENCES articles (id) ON DELETE CASCADE,
    author      VARCHAR(80) DEFAULT 'anonymous',
    body        TEXT NOT NULL
);

CREATE INDEX comments_by_article ON comments (article_id);

INSERT INTO articles (slug, title) VALUES ('hello-world', 'Hello, world!');
INSERT INTO comments (article_id, author, body)
VALUES (1, 'O''Brien', 'First!'), (1, "guest", 'Nice post');

SELECT a.title, COUNT(c.id) AS "comment count", MAX(c.id) AS latest
FROM articles a
LEFT JOIN comments c ON c.article_id = a.id
WHERE a.published >= '2024-01-01' AND a.rating > 2.5
GROUP BY a.title
HAVING COUNT(c.id) > 0
ORDER BY latest DESC
LIMIT 10; -- the front page shows ten
